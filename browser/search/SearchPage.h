#pragma once

#include "search/description/Description.h"

#include <QtWidgets/QWidget>

#include <memory>

// The search tab of the media browser: a quick search line with a completer over the last 32 quick
// searches, and a column of named advanced searches. Starting either emits search. Keeps the last
// quick search, the history and every advanced search in settings ("search/quick", "search/history",
// "search/saved"), written whenever one changes. Main thread.
class SearchPage : public QWidget
{
    Q_OBJECT

public:
    explicit SearchPage(QWidget* parent = nullptr);
    ~SearchPage() override;

    // Restores the page from settings. A saved search that cannot be read is logged with its key and
    // left in the settings as it is; later saves keep clear of it.
    void loadSettings();
    // With true, gives the keyboard focus to the quick search line; false does nothing.
    void setQuickSearchFocus(bool focus);

signals:
    void search(const Search::Description& desc);

private:
    class SearchPagePrivate;
    std::unique_ptr<SearchPagePrivate> d;
};
