#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtWidgets/QDialog>

// The advanced delete: the candidates in a tree, grouped four ways and ticked item by item; Delete
// asks for confirmation and then carries out the ticked records one per timer turn, with progress and
// a Cancel that lets the record in progress finish.
class AssetDeleteDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AssetDeleteDialog(QWidget* parent = nullptr);
    ~AssetDeleteDialog() override;

    // Stores the entries and the kinds that start ticked, then shows the view of that id (16 clip,
    // 32 type, 64 location, 128 label).
    void setAssets(const QList<AssetEntry>& entries, int view, int kinds);

    class AssetDeleteDialogPrivate;

private:
    AssetDeleteDialogPrivate* d;
};

// The quick delete of one kind of data: the summary of what will go is the confirmation; Delete
// carries out the records one per timer turn, with progress and Cancel.
class QuickDeleteDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QuickDeleteDialog(QWidget* parent = nullptr);
    ~QuickDeleteDialog() override;

    // kinds: 1 metadata, 2 proxies, 4 online files, 8 backups, 15 all.
    void setAssets(const QList<AssetEntry>& entries, int kinds);

    class QuickDeleteDialogPrivate;

private:
    QuickDeleteDialogPrivate* d;
};
