/*
 * Reads and writes decimal texts with a comma, using the C locale so that the machine's settings
 * play no part. parse swaps the comma for a full stop before reading. fixed and roundHalfEven
 * first pass the value through its 15-digit decimal text, so they round as the decimal reads and
 * not as the binary value lies.
 */
#include "common/NumberText.h"

#include <QLocale>
#include <cmath>

std::optional<double> NumberText::parse(const QString &text)
{
    QString t = text.trimmed();
    // "41.3" is refused; "41,3" becomes "41.3" for the C locale.
    if (t.isEmpty() || t.contains(QLatin1Char('.')))
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // Infinite and not-a-number values are refused.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> NumberText::parseInt(const QString &text)
{
    bool ok = false;
    const int value = QLocale::c().toInt(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString NumberText::general(double value)
{
    // This also catches -0.0, so it never shows as "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    // 'g' with 15 digits switches to an exponent below 1e-4 and from 1e15 on. For 1e-5 the
    // exponent is -5, and 'f' with 19 decimals, trimmed, gives "0,00001".
    if (s.contains(QLatin1Char('e'))) {
        // Keep the plain decimal form for the magnitudes the program meets.
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        if (exponent >= -5 && exponent < 15) {
            s = QString::number(value, 'f', std::max(0, 14 - exponent));
            if (s.contains(QLatin1Char('.'))) {
                while (s.endsWith(QLatin1Char('0')))
                    s.chop(1);
                if (s.endsWith(QLatin1Char('.')))
                    s.chop(1);
            }
        } else {
            // Large values keep the exponent: 1e20 gives "1E+20".
            s.replace(QLatin1Char('e'), QLatin1Char('E'));
        }
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString NumberText::fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Round on the decimal value as written with 15 significant digits, so that 0,05 stays 0,05.
    const double decimalValue = QString::number(value, 'g', 15).toDouble();
    // For 2.675 with 2 decimals, the binary value is slightly below 2.675. Its 15-digit text
    // "2.675" times 100 gives 267.49999999999997, which reads as "267.5", rounds to 268 and shows
    // as "2,68".
    const double scaled = QString::number(decimalValue * scale, 'g', 15).toDouble();
    const double rounded = std::round(scaled) / scale;
    // A small negative value such as -0.04 with one decimal rounds to -0.0; this writes "0,0"
    // instead of "-0,0".
    QString s = QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double NumberText::roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double decimalValue = QString::number(value, 'g', 15).toDouble();
    const double scaled = QString::number(decimalValue * scale, 'g', 15).toDouble();
    // 2.345 gives 234.5, which nearbyint takes to 234, so the result is 2.34.
    return std::nearbyint(scaled) / scale; // default rounding mode: ties to even
}

QString NumberText::fixed0(double value)
{
    return fixed(value, 0) + QLatin1Char(' ');
}

QString NumberText::fixed1(double value)
{
    return fixed(value, 1) + QLatin1Char(' ');
}

QString NumberText::fixed0Width2(double value)
{
    // 5 gives " 5 "; a wider number is not cut: 125 gives "125 ".
    return fixed(value, 0).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(' ');
}

bool NumberText::countsAsFilled(const QString &text)
{
    // Plain character order: code unit by code unit, no locale.
    return QString::compare(text, QStringLiteral("."), Qt::CaseSensitive) > 0;
}
