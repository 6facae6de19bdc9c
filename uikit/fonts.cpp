// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Returns the first candidate that is installed, ignoring case, in the candidate's own spelling.
// When none is, the last comes back unchecked, so the list must not be empty.
QString FirstInstalled(const QStringList& Candidates) {
    const QStringList Installed = QFontDatabase::families();
    for (const QString& Family : Candidates) {
        if (Installed.contains(Family, Qt::CaseInsensitive)) {
            return Family;
        }
    }
    return Candidates.constLast();
}

}  // namespace

QString CourierNewFamily() {
    // Looked up once, at the first call, which needs a running GUI application for the font
    // database. Fonts installed later go unnoticed.
    static const QString Family =
        FirstInstalled({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    return Family;
}

QFont CourierNewFont(int PixelSize, bool Bold) {
    QFont Font(CourierNewFamily());
    // The hint steers Qt to a similar typeface when the family itself is missing.
    Font.setStyleHint(QFont::TypeWriter);
    Font.setFixedPitch(true);
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    return Font;
}

QFont SansSerifFont(int PixelSize, bool Bold) {
    static const QString Family =
        FirstInstalled({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                        QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                        QStringLiteral("Sans Serif")});
    QFont Font(Family);
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    return Font;
}
