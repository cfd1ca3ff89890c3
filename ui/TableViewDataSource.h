#pragma once

#include "IndexPath.h"

#include <QString>
#include <QStringList>

namespace ui {

class TableView;
class TableViewCell;

// What a table asks of its data source (usually the screen).
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRows(TableView *table, int section) = 0;
    // A cell for the row: dequeue one by its reuse identifier (table->dequeueReusableCell) or
    // make a new one; the table adopts it.
    virtual TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) = 0;
    virtual QString titleForHeader(TableView *, int) { return {}; }
    // Entries of the section index at the right edge; none shows no index.
    virtual QStringList sectionIndexTitles(TableView *) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView *, const QString &, int index) { return index; }
    // Rows that can be swiped to reveal the delete-style button.
    virtual bool canEditRow(TableView *, const IndexPath &) { return false; }
    // The revealed button was pressed.
    virtual void commitDelete(TableView *, const IndexPath &) { }
};

} // namespace ui
