// The file dialogs' filters: one entry that offers every kind of picture the installed plug-ins
// read, first and so chosen when a dialog opens, then the dialog's own entries.
#pragma once

#include <string>

// The entry's description as written; the shell passes it in the player's language.
constexpr const char kAllPicturesDescription[] = "すべての画像";

// Returns the dialog's filter, an MFC filter string of description and pattern pairs
// ("画像(*.bmp;*.jpg;)|*.bmp; *.jpg;|All Files (*.*)|*.*||"), with one more entry before them:
// description ("すべての画像") and the patterns that the plug-ins of g_pluginList declare,
// ";"-separated in plug-in order ("*.bmp;*.dib;*.png;*.jpg;..."), then "*.kld" when withCipher is
// set (the new-puzzle dialog, whose pictures may be cipher files; not the converter, which reads
// plain pictures only). With nothing to offer, the dialog's filter comes back unchanged.
//
// Called by the shell when it opens the new-puzzle dialog's and the converter's file dialogs; it
// translates the result to its toolkit's filters as it does any MFC filter string. The converter's
// name test for those files is g_pluginList.ReadsExtension.
std::string PictureFilter(const std::string& dialogFilter, bool withCipher,
                          const std::string& description = kAllPicturesDescription);
