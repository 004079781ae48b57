/*
 * Through a factory, replaces Qt's accessible interface for every QComboBox. Each box then reports
 * its label as name and its text as value, and keeps the pop-up view and the editable field as
 * children. showStatusText sets a label's text and description together and raises a
 * DescriptionChanged event, so screen readers announce the new text.
 */
#include "common/ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A combo box named by its label: children (the pop-up list and, when editable, the text
// field), actions and states as Qt's own, but the name is the accessible name and the current
// text is the value.
class LabelledComboBox final : public QAccessibleWidget {
public:
    explicit LabelledComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // The factory builds this only for a QComboBox, so the static cast matches the widget.
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return name();
        case QAccessible::Value: return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }

    // The accessible name; else the label whose buddy the box is; else, as Qt does, the text.
    QString name() const
    {
        if (!box()->accessibleName().isEmpty())
            return box()->accessibleName();
        // The label relations are the labels whose buddy is this box; the first one with a
        // non-empty name wins.
        const auto labels = relations(QAccessible::Label);
        for (const auto &[label, relation] : labels) {
            Q_UNUSED(relation)
            const QString text = label->text(QAccessible::Name);
            if (!text.isEmpty())
                return text;
        }
        return text(QAccessible::Value);
    }

    // The pop-up view is always child 0, and the line edit, present only when editable, is child
    // 1; child and indexOfChild must keep the same numbering.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Only the line edit is found by position; x and y are screen coordinates, hence
        // mapFromGlobal.
        if (box()->isEditable() && box()->lineEdit()->rect().contains(box()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // The expanded state follows the visibility of the pop-up view.
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString &name) override
    {
        // Both actions toggle the pop-up, so a second press closes it; any other action name goes
        // to Qt's own handling.
        if (name == QAccessibleActionInterface::showMenuAction() || name == QAccessibleActionInterface::pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *comboBoxFactory(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    return box ? new LabelledComboBox(box) : nullptr;
}

} // namespace

void Accessibility::install()
{
    // The static flag keeps a second call from installing the factory twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(comboBoxFactory);
}

void Accessibility::showStatusText(QLabel *line, const QString &text)
{
    // Skipping an unchanged text keeps the screen reader from repeating it.
    if (line->text() == text && line->accessibleDescription() == text)
        return;
    line->setText(text);
    line->setAccessibleDescription(text);
    QAccessibleEvent changed(line, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
