/*
 * Draws the annual table as a stacked bar chart, one bar set per line, with a small boxed note
 * above each set giving its description and its share of the table's total. On construction
 * FormCreate reads the table through AnnualTable and buildChart builds the chart. buildChart fills
 * the parallel lists m_bars, m_markTops and m_marks, whose index i always refers to the same line,
 * and placeMarks positions the boxes from them. placeMarks runs again whenever the plot area
 * changes, so the boxes follow resizing and rubber-band zooming. setPeriod and setTotal only fill
 * the header fields.
 */
#include "tfrmgraficomovimentacaoanualcaixa.h"

#include "ui_tfrmgraficomovimentacaoanualcaixa.h"

#include "base/brformat.h"
#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <QPen>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// One colour per bar, in this order; strong colours that stand out on white.
const QList<QColor>& barColors()
{
    // The list is built once; bar i takes entry i modulo the list's size, so colours repeat after
    // the last entry.
    static const QList<QColor> colors = {
        QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xD7, 0x00), QColor(0x00, 0x00, 0xFF),
        QColor(0x80, 0x80, 0x80), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0x80, 0x80), QColor(0x00, 0x00, 0x80),
        QColor(0x80, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0x80, 0x80, 0x00), QColor(0x80, 0x00, 0x80),
        QColor(0xC0, 0xC0, 0xC0), QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0x8C, 0x00), QColor(0x8B, 0x45, 0x13),
    };
    return colors;
}

} // namespace

TFrmGraficoMovimentacaoAnualCaixa::TFrmGraficoMovimentacaoAnualCaixa(TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint)
    , ui(std::make_unique<Ui::TFrmGraficoMovimentacaoAnualCaixa>())
    , m_dm(dm)
{
    ui->setupUi(this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_chart = new QChart();
    m_chart->setTitle(QString());
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->setPlotAreaBackgroundBrush(Qt::white);
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setAnimationOptions(QChart::AllAnimations); // bars grow, zooming glides
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(u"dbcht1"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRubberBand(QChartView::RectangleRubberBand);
    ui->layout->addWidget(m_view, 1);
    // mapToPosition depends on the plot area, which changes on resize and zoom, so the boxes are
    // placed again each time it changes.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeMarks(); });

    connect(ui->TSpeedButton11, &QPushButton::clicked, this, &TFrmGraficoMovimentacaoAnualCaixa::TSpeedButton11Click);
    FormCreate();
}

TFrmGraficoMovimentacaoAnualCaixa::~TFrmGraficoMovimentacaoAnualCaixa() = default;

void TFrmGraficoMovimentacaoAnualCaixa::setPeriod(const QDate& dataI, const QDate& dataF)
{
    ui->edt1->setText(br::date(dataI));
    ui->edt2->setText(br::date(dataF));
}

void TFrmGraficoMovimentacaoAnualCaixa::setTotal(double total)
{
    ui->CurrencyEdit1->setText(br::money(total));
}

QString TFrmGraficoMovimentacaoAnualCaixa::percentText(double value, double whole)
{
    // A zero whole gives 0 instead of a division by zero. For example, a value of 250 out of 1000
    // gives 25 before formatting with the pattern ##0.## and the appended " %".
    return br::formatFloat(u"##0.##"_s, whole == 0 ? 0 : value / whole * 100) + u" %"_s;
}

QStringList TFrmGraficoMovimentacaoAnualCaixa::categories() const
{
    // This returns an empty list before any axis exists. Otherwise it treats the first horizontal
    // axis as the QBarCategoryAxis that buildChart adds.
    const auto axes = m_chart->axes(Qt::Horizontal);
    if (axes.isEmpty())
        return {};
    return static_cast<QBarCategoryAxis*>(axes.first())->categories();
}

void TFrmGraficoMovimentacaoAnualCaixa::FormCreate()
{
    AnnualTableData data;
    // A read error is reported and the chart is still built, from the empty default data. That
    // gives a chart with no bars and a value axis from 0 to 1.
    try {
        data = AnnualTable(m_dm).read();
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
    }
    buildChart(data);
}

void TFrmGraficoMovimentacaoAnualCaixa::TSpeedButton11Click()
{
    close();
}

void TFrmGraficoMovimentacaoAnualCaixa::buildChart(const AnnualTableData& data)
{
    // Clears a previous build. The boxes are deleted by hand, all three lists are emptied so their
    // indices line up again, and the series and axes are removed before new ones are added.
    for (QGraphicsRectItem* mark : m_marks)
        delete mark;
    m_marks.clear();
    m_markTops.clear();
    m_bars.clear();
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis);

    // Places on the horizontal axis: the codes in ascending order, each labelled with the
    // descriptions standing there.
    std::map<double, QStringList> places;
    // Lines with the same code share one place. With codes 3, 1, 3 and descriptions A, B, C, the
    // places are 1 labelled "B" and 3 labelled "A / C".
    for (const AnnualLine& line : data.lines)
        places[line.codigocliente] << line.descricao;
    QStringList categories;
    std::map<double, int> categoryOf;
    for (const auto& [position, labels] : places) {
        // categoryOf maps each code to its category index, which follows the ascending order of
        // the map.
        categoryOf[position] = int(categories.size());
        QString label = labels.join(u" / "_s);
        // The axis needs distinct names; two places with the same description stay apart.
        while (categories.contains(label))
            label += u' ';
        categories << label;
    }

    QList<AnnualLine> lines = data.lines;
    // stable_sort keeps lines with equal codes in their read order. The stacking order within a
    // place, and the colour index i, therefore follow that order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const AnnualLine& a, const AnnualLine& b) { return a.codigocliente < b.codigocliente; });

    m_series = new QStackedBarSeries();
    m_series->setBarWidth(0.6);
    // stacked holds the running height of each category's stack while the sets are added.
    QList<double> stacked(categories.size(), 0.0);
    double low = 0, high = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const AnnualLine& line = lines[i];
        Bar bar;
        bar.position = line.codigocliente;
        bar.category = categoryOf[line.codigocliente];
        bar.label = line.descricao;
        bar.value = line.totalgeral;
        bar.mark = line.descricao + u'\n' + percentText(line.totalgeral, data.totalSum);
        bar.color = barColors()[i % barColors().size()];
        m_bars << bar;

        auto* set = new QBarSet(line.descricao);
        // Each set has one value per category, zero everywhere except at its own place. It
        // therefore adds a segment to one stack only, and sets sharing a place pile up there.
        for (int c = 0; c < categories.size(); ++c)
            *set << (c == bar.category ? bar.value : 0.0);
        set->setColor(bar.color);
        set->setBorderColor(bar.color.darker(150));
        m_series->append(set);

        stacked[bar.category] += bar.value;
        // m_markTops[i] is the stack height after bar i is added, which is the top of its own
        // segment where its box is anchored. Values 100 then 50 at one place give tops of 100 and
        // 150.
        m_markTops << stacked[bar.category];
        high = std::max(high, stacked[bar.category]);
        // low and high track the extremes of the running sums, so negative totals widen the axis
        // downwards.
        low = std::min(low, stacked[bar.category]);
    }
    m_chart->addSeries(m_series);

    auto* axisX = new QBarCategoryAxis();
    axisX->append(categories);
    m_chart->addAxis(axisX, Qt::AlignBottom);
    m_series->attachAxis(axisX);
    auto* axisY = new QValueAxis();
    // Room above the highest bar for its mark.
    axisY->setRange(low < 0 ? low * 1.15 : 0, high > 0 ? high * 1.15 : 1);
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(u"%.2f"_s);
    m_chart->addAxis(axisY, Qt::AlignLeft);
    m_series->attachAxis(axisY);

    for (const Bar& bar : m_bars) {
        // Each box is a child of the chart item and is drawn above the bars by its z value. The
        // text is its only child, which placeMarks relies on when it takes childItems().first().
        auto* box = new QGraphicsRectItem(m_chart);
        box->setBrush(QColor(0xFF, 0xFF, 0xE1));
        box->setPen(QPen(Qt::black, 1));
        box->setZValue(10);
        auto* text = new QGraphicsSimpleTextItem(bar.mark, box);
        QFont f = text->font();
        f.setPointSizeF(8);
        text->setFont(f);
        m_marks << box;
    }
    placeMarks();
}

void TFrmGraficoMovimentacaoAnualCaixa::placeMarks()
{
    // placeMarks can be called by plotAreaChanged before buildChart has created a series; this
    // check returns in that case.
    if (!m_series)
        return;
    for (int i = 0; i < m_marks.size(); ++i) {
        QGraphicsRectItem* box = m_marks[i];
        auto* text = static_cast<QGraphicsSimpleTextItem*>(box->childItems().first());
        const QRectF textRect = text->boundingRect();
        // The box leaves 3 px of padding left and right and 2 px top and bottom around the text,
        // which is set at (3, 2).
        const QRectF r(0, 0, textRect.width() + 6, textRect.height() + 4);
        box->setRect(r);
        text->setPos(3, 2);
        // Each box is centred on its category's x and sits 4 px above the top of its line's
        // segment. For a 40×30 box over the point (200, 100), the box is set at (180, 66).
        const QPointF top = m_chart->mapToPosition(QPointF(m_bars[i].category, m_markTops[i]), m_series);
        box->setPos(top.x() - r.width() / 2, top.y() - r.height() - 4);
    }
}
