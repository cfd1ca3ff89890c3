/*
 * Every public shortcut fills in the texts, tag and button set it lacks, and forwards to show.
 * show builds the alert, tags it, and wraps the delegate so that a button press reports the alert
 * and the button index.
 */
#include "MessageBox.h"

#include "StringAdd.h"

#include "ui/AlertView.h"
#include "ui/ViewTree.h"

#include <QPointer>

void MessageBox::show(const QString &title, const QString &message, const QString &cancelButtonTitle,
                      const QString &otherButtonTitle, int tag, Delegate delegate)
{
    QStringList others;
    // An empty other title leaves the alert with only the cancel button.
    if (!otherButtonTitle.isEmpty())
        others << otherButtonTitle;
    auto *alert = new ui::AlertView(shownText(title), shownText(message), cancelButtonTitle, others);
    // A tag of 0 leaves the alert untagged.
    if (tag != 0)
        ui::setTag(alert, tag);
    // The guarded pointer hands the delegate nullptr if the alert is destroyed before the button
    // callback runs.
    QPointer<ui::AlertView> shown(alert);
    alert->show([shown, delegate = std::move(delegate)](int index) {
        // A null delegate makes a button press do nothing beyond what the alert itself does.
        if (delegate)
            delegate(shown.data(), index);
    });
}

void MessageBox::showWithMessage(const QString &message, const QString &cancelButtonTitle, Delegate delegate)
{
    show(QString(), message, cancelButtonTitle, QString(), 0, std::move(delegate));
}

void MessageBox::showWithMessage(const QString &message, const QString &cancelButtonTitle, int tag,
                                 Delegate delegate)
{
    show(QString(), message, cancelButtonTitle, QString(), tag, std::move(delegate));
}

void MessageBox::showWithMessage(const QString &message, const QString &cancelButtonTitle,
                                 const QString &otherButtonTitle, Delegate delegate)
{
    show(QString(), message, cancelButtonTitle, otherButtonTitle, 0, std::move(delegate));
}

void MessageBox::showWithMessage(const QString &message, const QString &cancelButtonTitle,
                                 const QString &otherButtonTitle, int tag, Delegate delegate)
{
    show(QString(), message, cancelButtonTitle, otherButtonTitle, tag, std::move(delegate));
}

void MessageBox::showWithTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                               const QString &otherButtonTitle, Delegate delegate)
{
    show(title, message, cancelButtonTitle, otherButtonTitle, 0, std::move(delegate));
}
