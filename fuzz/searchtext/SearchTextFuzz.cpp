// Typed search text: the quick search with its hash tags, operator marks and separators, dropped text,
// and the keyword expansion of the description the quick search makes.
#include "FuzzSupport.h"
#include "records/custom/CustomMetaDataConfigurationData.h"
#include "search/description/Description.h"
#include "search/text/SearchText.h"

FUZZ_TARGET(searchtext)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const Search::Match defaultMatch = input.flag() ? Search::CONTAINS : Search::EQUAL_TO;
    const QString text = QString::fromUtf8(input.rest());
    parseSearchText(text);
    parseSearchTextForKeywords(text);
    splitDroppedText(text);
    Search::Keyword(text, defaultMatch);
    const Search::Description quick(text, Quarn::CustomMetaDataConfigurationData());
    // Every word as an equal-to value, as dropped text and typed operators give them.
    Search::Description dropped;
    for (const QString& word : splitDroppedText(text)) {
        const Search::Keyword keyword(word, Search::EQUAL_TO);
        dropped.root.filters.append(Search::Filter(Search::CLIPNAME, keyword.match, keyword.text));
    }
    dropped.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, text));
    quick.expandKeywords().root.toJSON(0);
    dropped.expandKeywords().root.toJSON(0);
    return 0;
}
