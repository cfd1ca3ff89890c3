#pragma once

#include "IndexPath.h"

#include <QString>

class QWidget;

namespace ui {

class TableView;
class TableViewCell;

// What a table tells and asks its delegate (usually the screen). A negative height means the
// table's default.
class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;
    virtual qreal heightForRow(TableView *, const IndexPath &) { return -1; }
    virtual qreal heightForHeader(TableView *, int) { return -1; }
    virtual qreal heightForFooter(TableView *, int) { return -1; }
    // A view for the section's header (the table adopts it); nullptr for the title or nothing.
    virtual QWidget *viewForHeader(TableView *, int) { return nullptr; }
    virtual QWidget *viewForFooter(TableView *, int) { return nullptr; }
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) { }
    virtual void didSelectRow(TableView *, const IndexPath &) { }
    virtual void didDeselectRow(TableView *, const IndexPath &) { }
    virtual QString titleForDeleteConfirmation(TableView *, const IndexPath &)
    {
        return QStringLiteral("删除");
    }
    virtual void willBeginEditingRow(TableView *, const IndexPath &) { }
    virtual void didEndEditingRow(TableView *, const IndexPath &) { }
};

} // namespace ui
