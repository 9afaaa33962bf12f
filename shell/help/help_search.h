// The offline help search: reads every ".html" page of the help folders, finds the text in the visible
// text of each page, writes a highlighted copy of each page with hits and a result page linking to them.
// Every file goes into one output folder that belongs to the view that runs the search.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

struct HelpSearchHit {
    bool found = false;
    QString title;
    QString link;
};

class HelpSearch {
public:
    // The ending of every file that the search writes.
    static const QString kResultSuffix;

    // `startPage` is the help's start page (its folder holds the result page's style sheet);
    // `charset` names the codec for reading pages and writing every file.
    HelpSearch(QString outputFolder, QString startPage, QString charset, bool wordBounds);

    // Runs search number `number` for `text` over `folders`; the path of the result page, or empty when
    // nothing was searched (the text held only angle brackets) or the result page could not be written.
    QString Run(const QString& text, const QStringList& folders, int number, const QString& noHitsText) const;

    // The charset that an HTML file declares; false (and `charset` unchanged) when there is none.
    static bool DetectCharset(const QString& path, QString& charset);
    // Whether a hit must stand between separators: false for Chinese, Arabic, Thai and Japanese with a region.
    static bool UsesWordBounds(const QString& languageTag);

    bool SearchFolder(const QString& folder, const QString& pattern, QList<HelpSearchHit>& hits, int number) const;
    bool SearchFile(const QString& folder, const QString& fileName, const QString& pattern, HelpSearchHit& hit,
                    int number) const;
    // Turns references to the folder's files and subfolders in double-quoted attributes into absolute URLs.
    static bool MakeLinksAbsolute(const QString& folder, QString& text);
    bool WriteResultPage(const QString& path, const QList<HelpSearchHit>& hits, const QString& noHitsText) const;

private:
    bool readText(const QString& path, QString& text) const;
    bool writeText(const QString& path, const QString& text) const;

    QString m_outputFolder;
    QString m_startPage;
    QString m_charset;
    bool m_wordBounds;
};

}  // namespace shell
