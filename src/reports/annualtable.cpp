/*
 * Turns the work table resumoanualcaixa, which AnnualMovement fills, into the yearly table of
 * payment kinds and writes it out. read builds one AnnualLine per description, with its twelve
 * monthly values and its total, and adds up the column sums and the grand total as it goes. toCsv
 * and toXmlSpreadsheet render that same data under the fixed headings. writeCsv and
 * writeXmlSpreadsheet store the resulting UTF-8 bytes in a file. read leaves title as it is;
 * titleLine builds a text for it.
 */
#include "annualtable.h"

#include "base/wholefile.h"

#include "base/csv.h"

#include "base/brformat.h"
#include "base/tdm.h"

#include <QSqlQuery>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// Zero-padded to two digits so the result matches the column names total01 to total12: 3 gives
// "03".
QString twoDigits(int month)
{
    return u"%1"_s.arg(month, 2, 10, QChar(u'0'));
}

QString qIndiv()
{
    // For m = 3 this adds "sum(total03) as total03" to sums and the term "sum(total03)" to
    // general; the twelve terms joined with "+" become totalgeral.
    QStringList sums, general;
    for (int m = 1; m <= 12; ++m) {
        sums << u"sum(total%1) as total%1"_s.arg(twoDigits(m));
        general << u"sum(total%1)"_s.arg(twoDigits(m));
    }
    // Every column of a line is the sum over the rows of its description, so the months add
    // up to totalgeral; the code is that of the coded row when there is one.
    return u"select min(id) as id, descricao, "_s + sums.join(u", "_s) +
           u", max(codigocliente) as codigocliente,\n("_s + general.join(u"+"_s) +
           u") as totalgeral\n"
           "from resumoanualcaixa\n"
           "group by descricao\n"
           "Order by descricao"_s;
}

// A spreadsheet reads "1234,56" as a number under the Brazilian locale; grouping dots would
// make it text.
QString csvNumber(double v)
{
    return br::formatFloat(u"0.00"_s, v);
}

QString writeText(const QByteArray& bytes, const QString& fileName)
{
    // Any error text from writeWholeFile becomes one fixed message that names the file. An empty
    // return means the bytes were written.
    if (const QString error = writeWholeFile(fileName, bytes); !error.isEmpty())
        return u"Erro na abertura do arquivo...\n\nArquivo: "_s + fileName;
    return {};
}

} // namespace

const QString AnnualTable::SqlQIndiv = qIndiv();
// Only the first row by Controle is read, and only for the store name.
const QString AnnualTable::SqlConfiguracao = u"select Controle, Nome from configuracao order by Controle limit 1"_s;
const QString AnnualTable::ReportTitle = u"Perc. de Venda"_s;
const QString AnnualTable::DetailMask = u"#,##0.00"_s;
const QString AnnualTable::SummaryMask = u"##,##0.00"_s;

AnnualTable::AnnualTable(TDM& dm)
    : m_dm(dm)
{
}

AnnualTableData AnnualTable::read()
{
    // Both queries run on the reports connection, the same one AnnualMovement uses to fill the
    // work tables.
    DbConnection& db = m_dm.reportsConnection();
    AnnualTableData data;
    QSqlQuery store = db.query(u"tbConfiguracao"_s, SqlConfiguracao);
    // Without a configuracao row, storeName stays empty and the first spreadsheet row is blank.
    if (store.next())
        data.storeName = store.value(u"Nome"_s).toString();

    QSqlQuery q = db.query(u"QIndiv"_s, SqlQIndiv);
    while (q.next()) {
        AnnualLine line;
        line.id = q.value(u"id"_s).toInt();
        line.descricao = q.value(u"descricao"_s).toString();
        line.codigocliente = q.value(u"codigocliente"_s).toDouble();
        // Index m holds column total of m + 1, so months[0] is total01, which is January. Each
        // line adds into monthSums: two lines with January values of 100 and 50 give monthSums[0]
        // = 150. An empty table gives no lines and all sums zero.
        for (int m = 0; m < 12; ++m) {
            line.months[m] = q.value(u"total"_s + twoDigits(m + 1)).toDouble();
            data.monthSums[m] += line.months[m];
        }
        line.totalgeral = q.value(u"totalgeral"_s).toDouble();
        // The grand total is the sum of the lines' totalgeral, so it equals the sum of the twelve
        // monthSums.
        data.totalSum += line.totalgeral;
        data.lines.append(line);
    }
    return data;
}

QString AnnualTable::titleLine(const QDate& dataI, const QDate& dataF)
{
    return u"Relatório de Movimentação Anual no Período: "_s + br::date(dataI) + u" à "_s + br::date(dataF);
}

// Fourteen headings in column order: the description, January to December, then the total. Every
// line and the totals row written by toCsv and toXmlSpreadsheet has the same fourteen cells. The
// list is built once, on the first call.
const QStringList& AnnualTable::headings()
{
    static const QStringList h = {u"Tipo de Pagamentos"_s,
                                  u"Janeiro"_s,
                                  u"Fevereiro"_s,
                                  u"Março"_s,
                                  u"Abril"_s,
                                  u"Maio"_s,
                                  u"Junho"_s,
                                  u"Julho"_s,
                                  u"Agosto"_s,
                                  u"Setembro"_s,
                                  u"Outubro"_s,
                                  u"Novembro"_s,
                                  u"Dezembro"_s,
                                  u"Total R$"_s};
    return h;
}

// Fields are separated by semicolons and lines end with CRLF. The output is a header row, one row
// per line, then a "Total R$" row holding the sums.
QString AnnualTable::toCsv(const AnnualTableData& data)
{
    const QString eol = u"\r\n"_s;
    QStringList header;
    for (const QString& h : headings())
        header << csv::field(h);
    QString out = header.join(u';') + eol;
    for (const AnnualLine& line : data.lines) {
        // Only text goes through csv::field. Numbers come from csvNumber, and their decimal comma
        // cannot clash with the semicolon separator.
        QStringList fields{csv::field(line.descricao)};
        for (double v : line.months)
            fields << csvNumber(v);
        fields << csvNumber(line.totalgeral);
        out += fields.join(u';') + eol;
    }
    QStringList sums{csv::field(u"Total R$"_s)};
    for (double v : data.monthSums)
        sums << csvNumber(v);
    sums << csvNumber(data.totalSum);
    out += sums.join(u';') + eol;
    return out;
}

// Rows come in this order: store name, title, headings, one row per line, then the totals row. The
// first two rows have one bold cell each.
QString AnnualTable::toXmlSpreadsheet(const AnnualTableData& data)
{
    QString out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(u"mso-application"_s, u"progid=\"Excel.Sheet\""_s);
    // Elements in the default namespace, attributes with the ss: prefix, as the format asks.
    const QString ns = u"urn:schemas-microsoft-com:office:spreadsheet"_s;
    xml.writeStartElement(u"Workbook"_s);
    xml.writeAttribute(u"xmlns"_s, ns);
    xml.writeAttribute(u"xmlns:ss"_s, ns);

    // Three styles that cells reference by ID: b is bold, n is the two-decimal number format, and
    // bn is both.
    xml.writeStartElement(u"Styles"_s);
    const auto style = [&](const QString& id, bool bold, bool number) {
        xml.writeStartElement(u"Style"_s);
        xml.writeAttribute(u"ss:ID"_s, id);
        if (bold) {
            xml.writeEmptyElement(u"Font"_s);
            xml.writeAttribute(u"ss:Bold"_s, u"1"_s);
        }
        if (number) {
            xml.writeEmptyElement(u"NumberFormat"_s);
            xml.writeAttribute(u"ss:Format"_s, u"#,##0.00"_s);
        }
        xml.writeEndElement();
    };
    style(u"b"_s, true, false);
    style(u"n"_s, false, true);
    style(u"bn"_s, true, true);
    xml.writeEndElement(); // Styles

    xml.writeStartElement(u"Worksheet"_s);
    xml.writeAttribute(u"ss:Name"_s, u"Movimentação Anual"_s);
    xml.writeStartElement(u"Table"_s);
    // An empty style writes no ss:StyleID, so the cell stays unstyled.
    const auto cell = [&](const QString& style, const QString& type, const QString& value) {
        xml.writeStartElement(u"Cell"_s);
        if (!style.isEmpty())
            xml.writeAttribute(u"ss:StyleID"_s, style);
        xml.writeStartElement(u"Data"_s);
        xml.writeAttribute(u"ss:Type"_s, type);
        xml.writeCharacters(value);
        xml.writeEndElement();
        xml.writeEndElement();
    };
    // QString::number writes a dot and no grouping whatever the locale, so 1234.5 becomes
    // "1234.50". The NumberFormat style only changes how the value is displayed.
    const auto number = [&](const QString& style, double v) { cell(style, u"Number"_s, QString::number(v, 'f', 2)); };
    const auto textRow = [&](const QString& text) {
        xml.writeStartElement(u"Row"_s);
        cell(u"b"_s, u"String"_s, text);
        xml.writeEndElement();
    };
    textRow(data.storeName);
    textRow(data.title);
    xml.writeStartElement(u"Row"_s);
    for (const QString& h : headings())
        cell(u"b"_s, u"String"_s, h);
    xml.writeEndElement();
    for (const AnnualLine& line : data.lines) {
        xml.writeStartElement(u"Row"_s);
        cell(QString(), u"String"_s, line.descricao);
        for (double v : line.months)
            number(u"n"_s, v);
        number(u"n"_s, line.totalgeral);
        xml.writeEndElement();
    }
    xml.writeStartElement(u"Row"_s);
    cell(u"b"_s, u"String"_s, u"Total R$"_s);
    for (double v : data.monthSums)
        number(u"bn"_s, v);
    number(u"bn"_s, data.totalSum);
    xml.writeEndElement();

    xml.writeEndElement(); // Table
    xml.writeEndElement(); // Worksheet
    xml.writeEndElement(); // Workbook
    xml.writeEndDocument();
    return out;
}

QString AnnualTable::writeCsv(const AnnualTableData& data, const QString& fileName)
{
    // The CSV text is prefixed with the UTF-8 byte order mark, so readers that look for it take
    // the file as UTF-8.
    return writeText("\xEF\xBB\xBF" + toCsv(data).toUtf8(), fileName);
}

QString AnnualTable::writeXmlSpreadsheet(const AnnualTableData& data, const QString& fileName)
{
    return writeText(toXmlSpreadsheet(data).toUtf8(), fileName);
}
