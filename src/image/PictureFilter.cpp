// Builds the file dialogs' filter strings from the patterns the plug-ins declare.
#include "image/PictureFilter.h"

#include "image/PluginList.h"

std::string PictureFilter(const std::string& dialogFilter, bool withCipher, const std::string& description)
{
    std::string patterns;
    for (const std::string& pattern : g_pluginList.Patterns())
        patterns += (patterns.empty() ? "" : ";") + pattern;
    if (withCipher)
        patterns += patterns.empty() ? "*.kld" : ";*.kld";

    // Without a plug-in there is nothing to offer.
    if (patterns.empty())
        return dialogFilter;
    // First, so that a dialog opens on every picture the game can play; the dialog's own entries
    // follow in their order.
    std::string entry = description + "|" + patterns + "|";
    return entry + (dialogFilter.empty() ? "|" : dialogFilter);
}
