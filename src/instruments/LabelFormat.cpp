/*
 * Holds the geometry of a label stock. rect maps a position to millimetres on the page. places and
 * pages spread a run of labels from a start position over pages. fromJson builds a format from its
 * file entry and checks it, so that every position rect gives lies on the paper.
 */
#include "instruments/LabelFormat.h"

#include <QJsonArray>

QRectF LabelFormat::rect(int position) const
{
    const int index = position - 1;
    // Positions run row by row: with 3 columns, position 5 is index 4, column 1, row 1.
    const int column = index % columns;
    const int row = index / columns;
    return QRectF(first.x() + column * pitch.width(), first.y() + row * pitch.height(), label.width(), label.height());
}

std::vector<LabelFormat::Place> LabelFormat::places(int count, int start) const
{
    std::vector<Place> out;
    out.reserve(static_cast<size_t>(qMax(0, count)));
    int page = 0;
    // A start outside the page is clamped here as in pages, so the two agree.
    int position = qBound(1, start, perPage());
    for (int i = 0; i < count; ++i) {
        out.push_back(Place{page, rect(position)});
        // After the last position of a page, the next label opens a new page at position 1.
        if (++position > perPage()) {
            position = 1;
            ++page;
        }
    }
    return out;
}

int LabelFormat::pages(int count, int start) const
{
    // No labels take no pages, even with a late start.
    if (count <= 0)
        return 0;
    const int skipped = qBound(1, start, perPage()) - 1;
    // A ceiling division of the skipped and the new positions: with 24 per page, start 20 and 10
    // labels, (19 + 10 + 23) / 24 = 2 pages.
    return (skipped + count + perPage() - 1) / perPage();
}

std::optional<LabelFormat> LabelFormat::fromJson(const QJsonObject &entry, QString *error)
{
    LabelFormat f;
    f.key = entry.value(QLatin1String("key")).toString();
    f.name = entry.value(QLatin1String("name")).toString();
    const auto fail = [&](const QString &text) -> std::optional<LabelFormat> {
        if (error)
            *error = QStringLiteral("Etikettenformat \u201E%1\u201C: %2").arg(f.key, text);
        return std::nullopt;
    };
    if (f.key.isEmpty() || f.name.isEmpty())
        return fail(QStringLiteral("Schlüssel oder Name fehlt"));
    // Each size or corner must be an array of exactly two numbers; otherwise its flag is false and
    // the value is zero.
    const auto pair = [&entry](const char *name, bool *ok) {
        const QJsonArray a = entry.value(QLatin1String(name)).toArray();
        *ok = a.size() == 2 && a.at(0).isDouble() && a.at(1).isDouble();
        return *ok ? QPointF(a.at(0).toDouble(), a.at(1).toDouble()) : QPointF();
    };
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const QPointF paper = pair("paper", &ok1), label = pair("label", &ok2), pitch = pair("pitch", &ok4);
    f.first = pair("first", &ok3);
    if (!ok1 || !ok2 || !ok3 || !ok4)
        return fail(QStringLiteral("\u201Epaper\u201C, \u201Elabel\u201C, \u201Efirst\u201C und \u201Epitch\u201C brauchen je zwei Zahlen"));
    f.paper = QSizeF(paper.x(), paper.y());
    f.label = QSizeF(label.x(), label.y());
    f.pitch = QSizeF(pitch.x(), pitch.y());
    f.columns = entry.value(QLatin1String("columns")).toInt(0);
    f.rows = entry.value(QLatin1String("rows")).toInt(0);
    if (f.columns < 1 || f.rows < 1)
        return fail(QStringLiteral("Spalten und Zeilen müssen mindestens 1 sein"));
    if (f.label.width() <= 0 || f.label.height() <= 0 || f.paper.width() <= 0 || f.paper.height() <= 0)
        return fail(QStringLiteral("Maße müssen größer als 0 sein"));
    // Pitch is checked only along an axis with more than one label, because with one column or row
    // it never enters rect.
    if ((f.columns > 1 && f.pitch.width() < f.label.width()) || (f.rows > 1 && f.pitch.height() < f.label.height()))
        return fail(QStringLiteral("die Etiketten überlappen sich"));
    // A hundredth of a millimetre of slack for the decimal sizes of the stock.
    constexpr qreal slack = 0.01;
    const QRectF paperRect(QPointF(0, 0), f.paper);
    // With pitch at least the label size, the last position lies farthest right and down, so it
    // and first bound all labels.
    const QRectF last = f.rect(f.perPage());
    if (f.first.x() < -slack || f.first.y() < -slack || last.right() > paperRect.right() + slack
        || last.bottom() > paperRect.bottom() + slack)
        return fail(QStringLiteral("Etiketten stehen über den Rand des Papiers"));
    return f;
}
