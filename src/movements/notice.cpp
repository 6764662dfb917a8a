/*
 * Decides whether email notices are on: ENVIAEMAIL must be set and EMAIL1 must not be blank. It
 * also builds a notice mail, HTML-escaping each row value and the store name, while the heading is
 * used as given, already-formed HTML.
 */
#include "notice.h"

#include "base/adminsettings.h"

bool noticesEnabled(const AdminSettings& settings)
{
    return isOn(settings.ENVIAEMAIL) && !settings.EMAIL1.trimmed().isEmpty();
}

MailMessage noticeMessage(const AdminSettings& settings, const QString& storeName, const QString& senderName,
                          const QString& subject, MailMessage::Priority priority, const QString& heading,
                          QList<mail::NoticeRow> rows)
{
    for (mail::NoticeRow& row : rows)
        row.value = row.value.toHtmlEscaped();
    MailMessage m;
    m.fromName = senderName;
    m.subject = subject;
    m.priority = priority;
    m.recipients = mail::recipientsFromSettings(settings);
    m.body = mail::notificationBodyWithColours(storeName.toHtmlEscaped(), heading, rows);
    return m;
}
