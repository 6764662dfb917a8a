#include "dailyreport.h"

#include "cashreportframe.h"

#include "base/brformat.h"
#include "base/messagesink.h"
#include "base/tdm.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

// The page of the daily reports: its set-up, head, movement lines and ending, on the frame
// the cash reports share.

namespace {

constexpr int kBold = TextStyle::Bold;

} // namespace

DailyForm DailyResultsReport::formSetting() const
{
    const QString& setting = m_dm.settings().FILTRORELATORIOFISCAL;
    if (setting == u"A"_s)
        return DailyForm::A;
    if (setting == u"F"_s)
        return DailyForm::F;
    return DailyForm::N;
}

std::optional<ShiftWindow> DailyResultsReport::start(const QDate& day, const QString& turno)
{
    if (turno.trimmed().isEmpty()) {
        m_dm.messages().warning(noShiftMessage());
        return std::nullopt;
    }
    warnPendingFiscalDocuments(day);
    const ShiftWindow shift = shiftWindow(day, turno);
    if (shift.controle == 0) {
        m_dm.messages().warning(u"Turno \"%1\" não encontrado."_s.arg(turno));
        return std::nullopt;
    }
    return shift;
}

void DailyResultsReport::setUpPage(FontPitch pitch)
{
    cashreport::open(m_printer, {58, pitch, Accentuation::SemAcento});
}

void DailyResultsReport::header(const QDate& day, int ruleLength, bool detailed)
{
    const QString heading = detailed ? u"Cont. Hora  Descricao  Especie   T/P V.Receb. Troco Pagto"_s : QString();
    cashreport::head(m_printer, m_dm, day, kBold, ruleLength, heading);
}

int DailyResultsReport::movementLines(const QList<WorkRow>& rows, DailyForm labels, const MovementLayout& at, int style)
{
    int line = 6;
    for (const WorkRow& w : rows) {
        if (w.Credito != 0 || w.Debito != 0) {
            const QString label = kindLabel(w.especie, w.source.es, labels).left(10);
            m_printer.ImpF(line, 1, w.codigonota.left(at.noteWidth), style);
            m_printer.ImpF(line, at.horaColumn, w.source.Hora.left(5), style);
            m_printer.ImpF(line, at.descColumn, w.source.Descricao.left(at.descWidth), style);
            if (!label.isEmpty())
                m_printer.ImpF(line, 24, label, style);
            m_printer.ImpF(line, 35, w.source.es, style);
            if (at.centred) {
                m_printer.ImpNumeroCentro(line, 41, w.valorpgsaida, u"###0.00"_s, style);
                m_printer.ImpNumeroCentro(line, 48, w.troco, u"###0.00"_s, style);
                m_printer.ImpNumeroCentro(line, 55, w.valorpgsaida + w.troco, u"###0.00"_s, style);
            } else {
                m_printer.ImpNumero(line, 38, w.valorpgsaida, u"#0.00"_s, style);
                m_printer.ImpNumero(line, 46, w.troco, u"#0.00"_s, style);
                m_printer.ImpNumero(line, 53, w.valorpgsaida + w.troco, u"#0.00"_s, style);
            }
        }
        ++line;
    }
    return line - 1; // the last movement line (5 when there is none)
}

void DailyResultsReport::finish(int lastSectionEnd, const QDate& day, DailyReportResult& result, bool withButton)
{
    const int last = lastSectionEnd + 4;
    m_printer.Imp(last, 1, u" "_s);
    m_printer.TamanhoQteLinhas = last + 10;
    end(day, result, withButton);
}

// The text file the closing reads back, then the preview.
void DailyResultsReport::end(const QDate& day, DailyReportResult& result, bool withButton)
{
    result.textFile = textPath(m_dm.settings().TEMPCAIXA);
    m_printer.PortaComunicacao = result.textFile;
    // Written whole under another name and renamed over the file: another report being
    // written at the same time never mixes with this one, and a failure leaves no old report
    // behind as if it were this one.
    // The text is made once: the file and the result hold the same bytes.
    const QByteArray text = m_printer.report().toText().toUtf8();
    const bool written = m_printer.GravarTexto(result.textFile, text);
    if (!written)
        QFile::remove(result.textFile);
    if (m_onPrinted)
        m_onPrinted(day, withButton);
    result.report = cashreport::close(m_printer);
    result.text = text;
    result.printed = written;
}

QString DailyResultsReport::textPath(const QString& tempcaixa)
{
#if defined(Q_OS_WIN)
    const QString base = u"C:/temp"_s;
#else
    const QString base = QDir::tempPath();
#endif
    QString folder = tempcaixa.trimmed();
    folder.replace(u'\\', u'/');
    while (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    static const QString defaultFolder = u"C:/temp"_s;
    if (folder.isEmpty() || folder.compare(defaultFolder, Qt::CaseInsensitive) == 0) {
        folder = base;
    } else if (folder.startsWith(defaultFolder + u'/', Qt::CaseInsensitive)) {
        folder = base + folder.mid(defaultFolder.size());
    } else if (!QDir::isAbsolutePath(folder)) {
        // A Windows drive path on another system becomes a folder under the base.
        if (folder.size() >= 2 && folder.at(1) == u':')
            folder = folder.mid(2);
        while (folder.startsWith(u'/'))
            folder.remove(0, 1);
        folder = base + u'/' + folder;
    }
    return QDir::cleanPath(folder + u"/relatoriocaixa.txt"_s);
}
