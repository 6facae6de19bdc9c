// SPDX-License-Identifier: GPL-3.0-or-later
// The help document split into its topics. The document is one HTML file in
// which every topic opens with a first-level heading that carries the
// topic's anchor: <h1 id="ctx1000">...</h1>. A topic runs from its heading
// to the next one; the style sheet of the document's head serves them all.
#pragma once

#include <QString>
#include <vector>

struct THelpTopic {
    QString Id;     // the heading's anchor
    QString Title;  // the heading's text, without markup
    QString Html;   // the topic's markup, heading included
};

class THelpDocument {
public:
    // Reads Path. On failure returns false and sets Error to a French message
    // that names the file.
    bool Load(const QString& Path, QString& Error);

    // Builds the topics from markup already in memory.
    void Parse(const QString& Html);

    const std::vector<THelpTopic>& Topics() const { return FTopics; }
    const THelpTopic* Find(const QString& Id) const;

    // The page that shows one topic alone, with the document's style sheet.
    QString Page(const THelpTopic& Topic) const;

private:
    QString FStyle;
    std::vector<THelpTopic> FTopics;
};

// The anchor of the topic of a context number, and of the topic on how to
// use the help.
QString HelpTopicId(int Context);
extern const char* const HelpOnHelpTopicId;
