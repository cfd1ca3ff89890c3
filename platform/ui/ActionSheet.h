#pragma once

#include "platform/ui/View.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ui {

class Button;

// A sheet of buttons at the bottom of the phone window over a dimmed backdrop. Button indices:
// the destructive button (when given) is 0, the other buttons follow, the cancel button is last.
// A press calls the completion with the index, then the sheet goes.
class ActionSheet : public View
{
    Q_OBJECT
public:
    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    QString buttonTitle(int index) const { return m_buttonTitles.value(index); }
    Button *button(int index) const { return m_buttons.value(index); }

    void setCompletion(std::function<void(int)> completion) { m_completion = std::move(completion); }
    // Shows the sheet in the application's window; `view` only names the screen it belongs to.
    void showInView(QWidget *view, std::function<void(int)> completion = {});
    void clickButton(int index);
    void dismiss();
    bool isShown() const { return m_shown; }

    static QList<ActionSheet *> visibleSheets();

Q_SIGNALS:
    void clicked(int index);
    void dismissed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSheet();

    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    std::function<void(int)> m_completion;
    View *m_group = nullptr;
    View *m_cancelGroup = nullptr;
    QList<Button *> m_buttons;
    QList<View *> m_lines;
    View *m_titleLabel = nullptr;
    bool m_shown = false;
    bool m_done = false;
};

} // namespace ui
