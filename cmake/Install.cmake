# Installs Kaleidra like a desktop program, and packs it for Debian with `cpack -G DEB`:
#   lib/kaleidra/         the program and its plug-ins, which it loads from its own folder
#   bin/kaleidra          a link to the program (the program resolves it through /proc/self/exe)
#   share/kaleidra/pictures/          the pictures a first start plays
#   share/applications/kaleidra.desktop, share/mime/packages/kaleidra.xml
#   share/icons/hicolor/<size>/apps/kaleidra.png

install(TARGETS kaleidra RUNTIME DESTINATION ${KALEIDRA_INSTALL_PROGRAM_DIR})
install(TARGETS dibreader imgreader LIBRARY DESTINATION ${KALEIDRA_INSTALL_PROGRAM_DIR})
file(RELATIVE_PATH KALEIDRA_PROGRAM_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${KALEIDRA_INSTALL_PROGRAM_DIR}/kaleidra)
file(CREATE_LINK ${KALEIDRA_PROGRAM_FROM_BIN} ${CMAKE_BINARY_DIR}/kaleidra-link SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/kaleidra-link DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME kaleidra)
install(FILES ${KALEIDRA_PICTURE_FILES} DESTINATION ${KALEIDRA_INSTALL_PICTURES_DIR})
install(FILES src/resources/kaleidra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES src/resources/kaleidra-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kaleidra.xml)
foreach(size ${KALEIDRA_ICON_SIZES})
  install(FILES ${KALEIDRA_ICONS}/kaleidra-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kaleidra.png)
endforeach()

# The package. Its library dependencies come from dpkg-shlibdeps; the Qt image readers, Qt's own
# translations and the Japanese fonts are loaded at run time, so they are named here. The shared MIME database, the
# desktop database and the icon cache are brought up to date by those packages' own triggers.
set(CPACK_PACKAGE_NAME kaleidra)
set(CPACK_PACKAGE_VENDOR Morvanta)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Jigsaw puzzle game with a Japanese user interface")
set(CPACK_PACKAGE_DESCRIPTION "Kaleidra cuts a picture into pieces along wavy lines with round knobs, \
scatters them turned by quarter turns, and lets you drag, turn, snap and join them with the mouse. Games \
in progress are saved to progress files (.djs); pictures can be handed out in the cipher format .kld. \
Comes with pictures of its own to play.")
set(CPACK_PACKAGE_CONTACT "Kaleidra developers <kaleidra@morvanta.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-translations-l10n, fonts-ipafont-gothic")
include(CPack)
