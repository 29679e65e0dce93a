// Builds the file dialogs' filter strings from the patterns the plug-ins declare.
#include "image/PictureFilter.h"

#include "image/PluginList.h"

std::string PictureFilter(const std::string& dialogFilter, bool withCipher)
{
    std::string patterns;
    for (const std::string& pattern : g_pluginList.Patterns())
        patterns += (patterns.empty() ? "" : ";") + pattern;
    if (withCipher)
        patterns += patterns.empty() ? "*.kld" : ";*.kld";

    // Without a plug-in there is nothing to offer.
    if (patterns.empty())
        return dialogFilter;
    // The entries keep their order; the closing "|" pair moves behind the new entry.
    std::string filter = dialogFilter;
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    if (!filter.empty())
        filter += '|';
    return filter + kAllPicturesDescription + "|" + patterns + "||";
}
