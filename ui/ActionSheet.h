#pragma once

#include "ButtonOverlay.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ui {

class Button;

// A sheet of buttons at the bottom of the phone window over a dimmed backdrop. Button indices:
// the destructive button (when given) is 0, the other buttons follow, the cancel button is last.
// A press calls the completion with the index, then the sheet goes.
class ActionSheet : public ButtonOverlay
{
    Q_OBJECT
public:
    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles, QWidget *parent = nullptr);

    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Shows the sheet in the application's window for the screen `view` lies in, which owns it
    // (setOwner): the sheet goes with that screen.
    void showInView(QWidget *view, std::function<void(int)> completion = {});

    static QList<ActionSheet *> visibleSheets() { return visibleOverlays<ActionSheet>(); }

protected:
    void layoutContent() override { layoutSheet(); }

private:
    void layoutSheet();

    int m_destructiveIndex = -1;
    View *m_group = nullptr;
    View *m_cancelGroup = nullptr;
    View *m_titleLabel = nullptr;
};

} // namespace ui
