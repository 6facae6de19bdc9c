// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/helpdocument.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>

// Cuts an HTML help text into topics, finds them by anchor and wraps one as a page of its own.
// Load checks and reads the file, then leaves the splitting to Parse, which replaces all that an
// earlier document left. A pointer from Find must not be used after the next Load or Parse.
const char* const HelpOnHelpTopicId = "aide";

QString HelpTopicId(int Context) {
    return QStringLiteral("ctx%1").arg(Context);
}

bool THelpDocument::Load(const QString& Path, QString& Error) {
    // Cleared before the checks, so a failed Load leaves no topic of the former document.
    FTopics.clear();
    FStyle.clear();
    if (Path.isEmpty() || !QFileInfo(Path).isFile()) {
        Error = QString::fromUtf8("Le fichier d'aide « %1 » est introuvable.").arg(Path);
        return false;
    }
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) {
        Error = QString::fromUtf8("Le fichier d'aide « %1 » ne peut pas être lu.").arg(Path);
        return false;
    }
    Parse(QString::fromUtf8(File.readAll()));
    if (FTopics.empty()) {
        Error =
            QString::fromUtf8("Le fichier d'aide « %1 » ne contient aucune rubrique.").arg(Path);
        return false;
    }
    return true;
}

void THelpDocument::Parse(const QString& Html) {
    FTopics.clear();
    FStyle.clear();
    const auto Options =
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression Style("<style[^>]*>(.*?)</style>", Options);
    if (const auto Match = Style.match(Html); Match.hasMatch()) {
        FStyle = Match.captured(1);
    }
    // An h1 without a double-quoted id starts no topic: it stays in the text of the topic before
    // it.
    static const QRegularExpression Heading("<h1\\s[^>]*id=\"([^\"]+)\"[^>]*>(.*?)</h1>", Options);
    static const QRegularExpression BodyEnd("</body\\s*>", Options);
    qsizetype End = Html.indexOf(BodyEnd);
    if (End < 0) {
        End = Html.size();
    }
    std::vector<qsizetype> Starts;
    auto It = Heading.globalMatch(Html);
    while (It.hasNext()) {
        const auto Match = It.next();
        if (Match.capturedStart() >= End) {
            break;
        }
        THelpTopic Topic;
        Topic.Id = Match.captured(1);
        Topic.Title = QTextDocumentFragment::fromHtml(Match.captured(2)).toPlainText().simplified();
        FTopics.push_back(Topic);
        Starts.push_back(Match.capturedStart());
    }
    // A topic runs until the next heading, the last one until the body ends.
    Starts.push_back(End);
    // Starts holds one entry more than FTopics, so I + 1 is valid for the last topic too. With
    // headings at 100 and 250 and the end at 400, the topics take 100 to 249 and 250 to 399.
    for (std::size_t I = 0; I < FTopics.size(); ++I) {
        FTopics[I].Html = Html.mid(Starts[I], Starts[I + 1] - Starts[I]);
    }
}

const THelpTopic* THelpDocument::Find(const QString& Id) const {
    // When two topics share an anchor, the first in the document wins.
    for (const THelpTopic& Topic : FTopics) {
        if (Topic.Id == Id) {
            return &Topic;
        }
    }
    return nullptr;
}

QString THelpDocument::Page(const THelpTopic& Topic) const {
    // Both texts go in with one arg call, so a "%2" inside the style sheet is not taken for the
    // topic's place.
    return QStringLiteral("<html><head><style>%1</style></head><body>%2</body></html>")
        .arg(FStyle, Topic.Html);
}
