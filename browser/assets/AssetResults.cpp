/*
 * Shows and steps through numbered pages without knowing what is on them. A click moves the kept
 * page number and emits pageChanged but leaves the label alone; the owner answers with
 * setPageCount and setCurrentPage, which redraw the bar through update and emit nothing, so no
 * loop can arise.
 */
#include "browser/assets/AssetResults.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

class AssetResults::AssetResultsPrivate : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(AssetResults::AssetResultsPrivate)

public:
    explicit AssetResultsPrivate(AssetResults* owner);

    void update();
    void onPrevious();
    void onNext();

    AssetResults* bar;
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
    QLabel* label = nullptr;
    int pageCount = 0;
    int currentPage = 0;
};

// No QObject parent is given, so the bar's unique_ptr is the only owner. The widgets belong to the
// bar.
AssetResults::AssetResultsPrivate::AssetResultsPrivate(AssetResults* owner)
    : bar(owner)
{
    bar->setObjectName(QStringLiteral("AssetPagedResults"));
    bar->resize(355, 23);
    auto* layout = new QHBoxLayout(bar);
    layout->setObjectName(QStringLiteral("pagingLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    previous = new QPushButton(QCoreApplication::translate("AssetPagedResults", "Previous"), bar);
    previous->setObjectName(QStringLiteral("pushButton_prev"));
    layout->addWidget(previous);
    layout->addItem(new QSpacerItem(56, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label = new QLabel(QCoreApplication::translate("AssetPagedResults", "what of what"), bar);
    label->setObjectName(QStringLiteral("pageLabel"));
    QFont italic = label->font();
    italic.setItalic(true);
    label->setFont(italic);
    layout->addWidget(label);
    layout->addItem(new QSpacerItem(55, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    next = new QPushButton(QCoreApplication::translate("AssetPagedResults", "Next"), bar);
    next->setObjectName(QStringLiteral("pushButton_next"));
    layout->addWidget(next);

    connect(previous, &QPushButton::clicked, this, &AssetResultsPrivate::onPrevious);
    connect(next, &QPushButton::clicked, this, &AssetResultsPrivate::onNext);
    update();
}

void AssetResults::AssetResultsPrivate::update()
{
    // Pages count from 0. Of 3 pages, page 0 allows only Next and reads "Page 1 of 3"; page 2
    // allows only Previous, because 2 + 1 equals the count.
    previous->setEnabled(pageCount >= 2 && currentPage >= 1);
    next->setEnabled(pageCount >= 2 && currentPage + 1 != pageCount);
    if (pageCount == 0) {
        label->hide();
        return;
    }
    label->setText(tr("Page %1 of %2").arg(currentPage + 1).arg(pageCount));
    label->show();
}

void AssetResults::AssetResultsPrivate::onPrevious()
{
    // The number changes before the signal goes out, so a slot that asks currentPage() gets the
    // new page.
    if (currentPage > 0)
        emit bar->pageChanged(--currentPage);
}

void AssetResults::AssetResultsPrivate::onNext()
{
    // Checked here as well, because the buttons are not updated between a click and the owner's
    // answer. Fast clicks therefore stop at the last page.
    if (currentPage < pageCount - 1)
        emit bar->pageChanged(++currentPage);
}

AssetResults::AssetResults(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<AssetResultsPrivate>(this))
{}

AssetResults::~AssetResults() = default;

void AssetResults::setPageCount(int count)
{
    d->pageCount = count;
    d->update();
}

void AssetResults::setCurrentPage(int page)
{
    d->currentPage = page;
    d->update();
}

int AssetResults::currentPage() const
{
    return d->currentPage;
}

int AssetResults::pageCount() const
{
    return d->pageCount;
}
