/*
 * A row of the draft list. It adds three toolbar buttons with their tags, takes its progress key
 * from the Draft listing state, and reSubmit reports a temporary button tagged SendAgain as if
 * that button were pressed.
 */
#include "CaoGaoTableViewCell.h"

#include "core/ListingState.h"
#include "ui/Button.h"

CaoGaoTableViewCell::CaoGaoTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString CaoGaoTableViewCell::jinduKey() const
{
    return ListingState(ListingState::Draft).progressKey();
}

void CaoGaoTableViewCell::setToolBarSubViews()
{
    addToolBarButtons({
        {QStringLiteral("编辑"), Edit},
        {QStringLiteral("发布"), Publish},
        {QStringLiteral("删除"), Delete},
    });
}

void CaoGaoTableViewCell::reSubmit()
{
    // The stack button exists only so that report can read its tag.
    ui::Button button;
    button.setTag(SendAgain);
    report(&button);
}
