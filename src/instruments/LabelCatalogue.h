#pragma once

#include "instruments/LabelFormat.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// The label stocks the program knows and the colour cycle of the year band, read from the label
// file (built in as ":/reports/labels/labels.json"). A new stock is a new entry in that file.
//
//   {"formats": [{"key", "name", "paper": [w, h], "label": [w, h], "first": [x, y],
//                 "pitch": [across, down], "columns", "rows"}, …],
//    "yearColours": {"from": 2019, "colours": [{"name": "rosa", "colour": "#rrggbb"}, …]}}
//
// The year band: year `from` has the first colour, each following year the next, and after the
// last colour the cycle begins again.
class LabelCatalogue final {
public:
    struct YearColour {
        QString name;
        QColor colour;
    };

    static QString builtInFile() { return QStringLiteral(":/reports/labels/labels.json"); }
    // The catalogue of a label file; nothing (with the reason) when it cannot be read.
    static std::optional<LabelCatalogue> read(const QByteArray &json, QString *error);
    static std::optional<LabelCatalogue> builtIn(QString *error);

    const std::vector<LabelFormat> &formats() const { return m_formats; }
    // The format of a key ("3x8"); null when there is none.
    const LabelFormat *format(const QString &key) const;
    QStringList keys() const;
    YearColour yearColour(int year) const;

private:
    std::vector<LabelFormat> m_formats;
    int m_firstYear = 2019;
    std::vector<YearColour> m_colours;
};
