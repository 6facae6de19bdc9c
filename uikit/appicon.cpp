// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/appicon.h"

#include <QDir>

// Collects one picture from each size directory in the resources, leaving the choice of size to
// QIcon.
QIcon ApplicationIcon() {
    QIcon Icon;
    const QDir Sizes(QStringLiteral(":/appicon"));
    for (const QString& Size : Sizes.entryList(QDir::Dirs)) {
        Icon.addFile(Sizes.filePath(Size + QStringLiteral("/kvt50.png")));
    }
    return Icon;
}
