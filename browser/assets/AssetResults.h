#pragma once

#include <QtWidgets/QWidget>

#include <memory>

// The paging bar of the asset browser: "Previous", "Page x of n" and "Next". It asks for pages with
// pageChanged; what it shows changes only when the browser sets the page the store shows.
class AssetResults : public QWidget
{
    Q_OBJECT

public:
    explicit AssetResults(QWidget* parent = nullptr);
    ~AssetResults() override;

    // Pages counted from 0; a count of 0 hides the label.
    void setPageCount(int count);
    void setCurrentPage(int page);
    int currentPage() const;
    int pageCount() const;

signals:
    // The user asked for this page (counted from 0).
    void pageChanged(int page);

private:
    class AssetResultsPrivate;
    std::unique_ptr<AssetResultsPrivate> d;
};
