/*
 * Builds a window that loads per-operator cash differences for a chosen period, lists them in a
 * read-only table and draws bars of shortages and overages per operator, with CSV and PDF export.
 * The constructor builds the widgets and ends with AtualizarClick. AtualizarClick checks the
 * dates, reloads m_rows through CountDifferences::of, refills the table and calls fillChart, and
 * setPeriod sets both dates and reloads the same way. Both exports write m_rows as the last
 * successful refresh left it, not what the date fields show at that moment.
 */
#include "tdiferencascaixa.h"

#include "base/csv.h"
#include "base/wholefile.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "output/ui/savedialog.h"

#include <QBuffer>
#include <QDateEdit>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <cmath>

using namespace Qt::StringLiterals;

TDiferencasCaixa::TDiferencasCaixa(TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_dm(dm)
{
    setObjectName(u"TDiferencasCaixa"_s);
    setWindowTitle(u"Diferenças de Caixa"_s);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const QDate today = m_dm.clock().today();
    const auto dateEdit = [&](const QString& name, const QDate& d) {
        auto* e = new QDateEdit(d, this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(u"dd/MM/yyyy"_s);
        return e;
    };
    // The default start is the first day of the month two months back, so the period covers the
    // current month and the two before it.
    m_from = dateEdit(u"de"_s, QDate(today.year(), today.month(), 1).addMonths(-2));
    m_to = dateEdit(u"ate"_s, today);
    bar->addWidget(new QLabel(u"De:"_s, this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(u"Até:"_s, this));
    bar->addWidget(m_to);
    // Each button is connected to its slot and added to the bar in call order, so the calls below
    // set the left-to-right order.
    const auto button = [&](const QString& name, const QString& text, void (TDiferencasCaixa::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(u"atualizar"_s, u"&Atualizar"_s, &TDiferencasCaixa::AtualizarClick);
    button(u"csv"_s, u"Exportar &CSV"_s, &TDiferencasCaixa::CsvClick);
    button(u"pdf"_s, u"Exportar &PDF"_s, &TDiferencasCaixa::PdfClick);
    bar->addStretch();
    layout->addLayout(bar);

    // The column count comes from the same header list, so every row from CountDifferences::cells
    // is expected to fill exactly these columns.
    m_table = new QTableWidget(0, int(CountDifferences::headers().size()), this);
    m_table->setObjectName(u"tabela"_s);
    m_table->setHorizontalHeaderLabels(CountDifferences::headers());
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 1);

    m_chart = new QChart();
    // The axis in the store's numbers (1.234,50), as the annual chart.
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_chart->setTitle(u"Faltas e sobras por operador"_s);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(u"grafico"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(260);
    layout->addWidget(m_view, 2);
    resize(900, 620);
    // The window opens already filled; a database error here is reported and leaves the table
    // empty.
    AtualizarClick();
}

TDiferencasCaixa::~TDiferencasCaixa() = default;

void TDiferencasCaixa::setPeriod(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
    AtualizarClick();
}

void TDiferencasCaixa::AtualizarClick()
{
    // A reversed period is refused before any query, so the table, the chart and m_rows keep their
    // previous contents.
    if (m_to->date() < m_from->date()) {
        m_dm.messages().warning(u"A data final é anterior à inicial."_s);
        return;
    }
    try {
        // On a database error the method returns before touching the table, so m_rows and the
        // screen still match the last good load.
        m_rows = CountDifferences::of(m_dm.MyConnection1(), m_from->date(), m_to->date());
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    m_table->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const QStringList cells = CountDifferences::cells(m_rows.at(r));
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            // Only the first two columns stay left-aligned; every later column is right-aligned.
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    fillChart();
}

// One group of bars per operator over the period: what was short and what was over.
void TDiferencasCaixa::fillChart()
{
    // Series and axes are removed before each rebuild; without this, every refresh would add
    // another series and another pair of axes.
    m_chart->removeAllSeries();
    for (QAbstractAxis* a : m_chart->axes())
        m_chart->removeAxis(a);
    // A QMap keeps operators sorted by name and sums every row of the same operator, so several
    // months become one group. For example, rows with shortTotal -12.5 and -7.5 give a short bar
    // of 20.
    QMap<QString, std::pair<double, double>> perOperator;
    for (const DifferenceRow& r : std::as_const(m_rows)) {
        auto& v = perOperator[r.operador];
        v.first += -r.shortTotal;
        v.second += r.overTotal;
    }
    auto* shortSet = new QBarSet(u"Faltas"_s);
    auto* overSet = new QBarSet(u"Sobras"_s);
    shortSet->setColor(QColor(0xc0, 0, 0));
    overSet->setColor(QColor(0, 0x30, 0xc0));
    // Starting top at 1 keeps a usable axis when the period is empty or all differences are zero:
    // 1 × 1.1 rounds up to a range of 0 to 2.
    double top = 1;
    for (auto it = perOperator.cbegin(); it != perOperator.cend(); ++it) {
        *shortSet << it->first;
        *overSet << it->second;
        top = std::max({top, it->first, it->second});
    }
    auto* series = new QBarSeries();
    series->append(shortSet);
    series->append(overSet);
    m_chart->addSeries(series);
    auto* x = new QBarCategoryAxis();
    // keys() returns the operators in the same ascending order the loop above used, so each
    // category label sits under its own pair of bars.
    x->append(perOperator.keys());
    auto* y = new QValueAxis();
    // The range leaves 10% headroom above the tallest bar, rounded up to a whole number: a largest
    // value of 45.3 gives 49.83, so the axis runs to 50.
    y->setRange(0, std::ceil(top * 1.1));
    y->setLabelFormat(u"%.2f"_s);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void TDiferencasCaixa::CsvClick()
{
    // An empty file name means the save dialog was cancelled, and nothing is written.
    const QString path = askSaveFile(this, u"Exportar CSV"_s, u"diferencas-caixa.csv"_s, {u"CSV (*.csv)"_s}).fileName;
    if (!path.isEmpty())
        writeCsv(path);
}

bool TDiferencasCaixa::writeCsv(const QString& path)
{
    // csv::writeFile returns an empty string on success; any other text is the error shown to the
    // user.
    if (const QString error = csv::writeFile(path, CountDifferences::csv(m_rows)); !error.isEmpty()) {
        m_dm.messages().error(error);
        return false;
    }
    return true;
}

void TDiferencasCaixa::PdfClick()
{
    const QString path = askSaveFile(this, u"Exportar PDF"_s, u"diferencas-caixa.pdf"_s, {u"PDF (*.pdf)"_s}).fileName;
    if (!path.isEmpty())
        writePdf(path);
}

bool TDiferencasCaixa::writePdf(const QString& path)
{
    // Drawn in memory, then written whole: a full disk leaves no half PDF.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    // At 150 dpi, pdf.width() and pdf.height() are in those device pixels, and the layout below
    // uses them.
    pdf.setResolution(150);
    pdf.setTitle(u"Diferenças de Caixa"_s);
    QPainter p;
    if (!p.begin(&pdf)) {
        m_dm.messages().error(u"Não foi possível gravar %1."_s.arg(path));
        return false;
    }
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(9);
    p.setFont(mono);
    const int lineHeight = p.fontMetrics().height();
    // drawText takes y as the baseline, so the first line starts one line height down to stay on
    // the page.
    int y = lineHeight;
    for (const QString& line : CountDifferences::textLines(m_rows, m_from->date(), m_to->date())) {
        p.drawText(0, y, line);
        y += lineHeight;
    }
    // The chart goes one blank line below the text and fills the rest of the page; it is drawn
    // only when more than 100 pixels of height remain, so with many rows the PDF holds the text
    // alone.
    const QRect area(0, y + lineHeight, pdf.width(), pdf.height() - y - lineHeight);
    if (area.height() > 100)
        m_view->render(&p, area);
    p.end();
    // Nothing reaches the disk until the whole document exists in the buffer; a failure here is
    // reported and gives false.
    if (const QString error = writeWholeFile(path, buffer.data()); !error.isEmpty()) {
        m_dm.messages().error(error);
        return false;
    }
    return true;
}
