#pragma once

#include "View.h"

namespace ui {

class ImageView;
class Label;
class TableView;

// A table row. The default styles lay out an image and one or two labels; add extra subviews to
// contentView(). A cell with a reuse identifier goes back to the table's queue when it scrolls
// out of sight or the table reloads; prepareForReuse() runs when it is handed out again.
class TableViewCell : public View
{
    Q_OBJECT
public:
    enum Style { Default, Value1, Value2, Subtitle };
    enum SelectionStyle { SelectionNone, SelectionDefault };
    enum AccessoryType { AccessoryNone, DisclosureIndicator, Checkmark };

    explicit TableViewCell(Style style = Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_content; }
    // The cell's own labels and image, made on first use, take no touches: a press on them is
    // the cell's, and they never cover a control the cell holds, whenever they were made.
    Label *textLabel();
    // Nullptr for the Default style.
    Label *detailTextLabel();
    ImageView *imageView();

    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setAccessoryType(AccessoryType type);
    AccessoryType accessoryType() const { return m_accessory; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    // Set by the table.
    void setSeparator(bool visible, const QColor &color, qreal insetLeft);
    bool hasSeparator() const { return m_separator; }
    TableView *tableView() const;

    virtual void prepareForReuse();
    // Lays out the image and labels of the style; runs on every resize.
    virtual void layoutSubviews();

Q_SIGNALS:
    void reused();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TableView;
    Style m_style;
    QString m_reuseIdentifier;
    View *m_content = nullptr;
    Label *m_text = nullptr;
    Label *m_detail = nullptr;
    ImageView *m_image = nullptr;
    SelectionStyle m_selectionStyle = SelectionDefault;
    AccessoryType m_accessory = AccessoryNone;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_separator = false;
    QColor m_separatorColor;
    qreal m_separatorInset = 15;
};

} // namespace ui
