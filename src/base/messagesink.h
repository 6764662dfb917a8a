#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

// Where the core's messages to the user go. The windows install one that shows message
// boxes; tests install one that records the messages and answers questions.
//
// A message may carry technical details (the database server's own words) in paragraphs that
// begin with "Detalhes: " (see withDetails): a plain sink shows them as they are, the windows
// show them apart, under the box's details button, below the Portuguese text.
class MessageSink {
public:
    enum class Kind { Information, Warning, Error };

    virtual ~MessageSink() = default;
    virtual void show(Kind kind, const QString& title, const QString& text) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(const QString& title, const QString& text) = 0;

    void warning(const QString& text) { show(Kind::Warning, defaultTitle(), text); }
    void error(const QString& text) { show(Kind::Error, defaultTitle(), text); }
    void information(const QString& title, const QString& text) { show(Kind::Information, title, text); }

    static QString defaultTitle() { return QStringLiteral("Quilate Sistemas, Atenção !!!"); }

    // `text` followed by `details` as its details paragraph (nothing when `details` is empty).
    static QString withDetails(const QString& text, const QString& details)
    {
        QString d = details.trimmed();
        if (d.isEmpty())
            return text;
        // One paragraph: a blank line would end it.
        while (d.contains(QStringLiteral("\n\n")))
            d.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
        return text + QStringLiteral("\n\n") + detailsPrefix() + d;
    }

    // The message without its details paragraphs, and those paragraphs (without "Detalhes: ").
    static QPair<QString, QString> splitDetails(const QString& message)
    {
        QStringList text;
        QStringList details;
        for (const QString& paragraph : message.split(QStringLiteral("\n\n"))) {
            if (paragraph.startsWith(detailsPrefix()))
                details << paragraph.mid(detailsPrefix().size());
            else
                text << paragraph;
        }
        return {text.join(QStringLiteral("\n\n")), details.join(QStringLiteral("\n\n"))};
    }

    static QString detailsPrefix() { return QStringLiteral("Detalhes: "); }
};
