/*
 * Previews the annual table a page at a time, and prints and saves it. The dialog holds the table
 * data m_data, an AnnualTableRenderer built from it, and an AnnualPageView inside a scroll area.
 * Any change of data or title goes through rebuild, which replaces the renderer and returns to
 * page 1. showPage clamps the page, then calls layoutView to size the page view from the zoom and
 * updateState to set the navigation buttons. Saving writes PDF through the renderer, or CSV or XML
 * from m_data, chosen by the save dialog's filter.
 */
#include "trptmovimentacaoanualcolunaspagar.h"

#include "ui_trptmovimentacaoanualcolunaspagar.h"

#include "reports/draw/annualtablerenderer.h"

#include "base/messagesink.h"
#include "base/tdm.h"

#include "output/ui/printdialog.h"
#include "output/ui/savedialog.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

// One page of the table at the zoom in force (100% = the paper's size on a 96 dpi screen).
class AnnualPageView : public QWidget {
public:
    explicit AnnualPageView(QWidget* parent)
        : QWidget(parent)
    {
    }

    // The widget is sized to the paper at the given dots per inch. A 210 mm wide paper is 8.27 in,
    // so at 96 dpi it is 793 px plus 1.
    void show(const AnnualTableRenderer* renderer, int page, double dotsPerInch)
    {
        m_renderer = renderer;
        m_page = page;
        const QSizeF inches = AnnualTableRenderer::paperMm() / 25.4;
        resize(int(inches.width() * dotsPerInch) + 1, int(inches.height() * dotsPerInch) + 1);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The grey fill shows wherever the renderer doesn't paint, and covers the whole widget
        // before a renderer is set.
        painter.fillRect(rect(), Qt::gray);
        if (m_renderer)
            m_renderer->paintPage(painter, m_page, QRectF(rect()));
    }

private:
    const AnnualTableRenderer* m_renderer = nullptr;
    // Pages are numbered from 1.
    int m_page = 1;
};

const QString TRptMovimentacaoAnualColunasPagar::FilterPdf = u"Arquivo PDF (*.pdf)"_s;
const QString TRptMovimentacaoAnualColunasPagar::FilterCsv = u"Planilha CSV (*.csv)"_s;
const QString TRptMovimentacaoAnualColunasPagar::FilterXml = u"Planilha XML (*.xml)"_s;

TRptMovimentacaoAnualColunasPagar::TRptMovimentacaoAnualColunasPagar(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TRptMovimentacaoAnualColunasPagar>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setWindowTitle(AnnualTable::ReportTitle);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Item data 0 means fit to the page width. The other entries carry their percentage as item
    // data, which zoom() reads back.
    ui->cbZoom->addItem(u"Largura da página"_s, 0);
    for (int z : {50, 75, 100, 125, 150, 200})
        ui->cbZoom->addItem(u"%1%"_s.arg(z), z);
    m_view = new AnnualPageView(ui->scroll);
    ui->scroll->setWidget(m_view);
    ui->scroll->setBackgroundRole(QPalette::Dark);
    // The viewport's resizes are watched so that fitting to the page width can follow them.
    ui->scroll->viewport()->installEventFilter(this);

    connect(ui->btnPrimeira, &QPushButton::clicked, this, &TRptMovimentacaoAnualColunasPagar::btnPrimeiraClick);
    connect(ui->btnAnterior, &QPushButton::clicked, this, &TRptMovimentacaoAnualColunasPagar::btnAnteriorClick);
    connect(ui->btnProxima, &QPushButton::clicked, this, &TRptMovimentacaoAnualColunasPagar::btnProximaClick);
    connect(ui->btnUltima, &QPushButton::clicked, this, &TRptMovimentacaoAnualColunasPagar::btnUltimaClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TRptMovimentacaoAnualColunasPagar::btnImprimirClick);
    connect(ui->btnSalvar, &QPushButton::clicked, this, &TRptMovimentacaoAnualColunasPagar::btnSalvarClick);
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cbZoom, &QComboBox::currentIndexChanged, this, &TRptMovimentacaoAnualColunasPagar::cbZoomChange);

    // Building a renderer from the default m_data here means m_renderer is set before any other
    // method uses it.
    rebuild();
}

TRptMovimentacaoAnualColunasPagar::~TRptMovimentacaoAnualColunasPagar() = default;

void TRptMovimentacaoAnualColunasPagar::open()
{
    // The title set before open, for example by setTitleLine, is saved because the read replaces
    // the whole of m_data, and it is put back afterwards.
    const QString title = m_data.title;
    m_data = AnnualTable(m_dm).read();
    m_data.title = title;
    rebuild();
}

void TRptMovimentacaoAnualColunasPagar::setTitleLine(const QString& text)
{
    m_data.title = text;
    rebuild();
}

void TRptMovimentacaoAnualColunasPagar::rebuild()
{
    m_renderer = std::make_unique<AnnualTableRenderer>(m_data);
    showPage(1);
}

void TRptMovimentacaoAnualColunasPagar::preparePreview()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // Zoom 0 fits the page to the width of the visible area.
    setZoom(0);
    showPage(1);
}

void TRptMovimentacaoAnualColunasPagar::Preview()
{
    preparePreview();
    // This blocks until the preview window is closed.
    exec();
}

int TRptMovimentacaoAnualColunasPagar::zoom() const
{
    return ui->cbZoom->currentData().toInt();
}

void TRptMovimentacaoAnualColunasPagar::setZoom(int percent)
{
    // A percentage not in the list is appended as a new entry; setZoom(80) adds "80%" and selects
    // it.
    int index = ui->cbZoom->findData(percent);
    if (index < 0) {
        ui->cbZoom->addItem(u"%1%"_s.arg(percent), percent);
        index = ui->cbZoom->count() - 1;
    }
    ui->cbZoom->setCurrentIndex(index);
    layoutView();
}

void TRptMovimentacaoAnualColunasPagar::layoutView()
{
    // 150% gives 144 dpi. At page width, the available width is divided by the paper's width in
    // inches, with a floor of 10 dpi: a 798 px viewport and a 210 mm paper give 794 / 8.27, about
    // 96 dpi.
    double dpi = 96.0 * zoom() / 100.0;
    if (zoom() == 0) {
        const int available = ui->scroll->viewport()->width() - 4;
        dpi = std::max(10.0, available / (AnnualTableRenderer::paperMm().width() / 25.4));
    }
    m_view->show(m_renderer.get(), m_page, dpi);
}

bool TRptMovimentacaoAnualColunasPagar::eventFilter(QObject* watched, QEvent* event)
{
    // Zoomed to the page width: the page follows the width of the visible area.
    if (watched == ui->scroll->viewport() && event->type() == QEvent::Resize && zoom() == 0)
        layoutView();
    return QDialog::eventFilter(watched, event);
}

void TRptMovimentacaoAnualColunasPagar::showPage(int page)
{
    // The page is clamped to 1..pageCount with a lower bound of 1, so a renderer with zero pages
    // still gives page 1. Page 0 becomes 1, and page 9 of 5 becomes 5.
    m_page = std::clamp(page, 1, std::max(1, m_renderer->pageCount()));
    layoutView();
    updateState();
}

void TRptMovimentacaoAnualColunasPagar::updateState()
{
    const int pages = m_renderer->pageCount();
    ui->lblPagina->setText(u"Página %1 de %2"_s.arg(m_page).arg(pages));
    ui->btnPrimeira->setEnabled(m_page > 1);
    ui->btnAnterior->setEnabled(m_page > 1);
    // With one page, or none, all four navigation buttons are disabled.
    ui->btnProxima->setEnabled(m_page < pages);
    ui->btnUltima->setEnabled(m_page < pages);
}

void TRptMovimentacaoAnualColunasPagar::btnPrimeiraClick()
{
    showPage(1);
}

void TRptMovimentacaoAnualColunasPagar::btnAnteriorClick()
{
    showPage(m_page - 1);
}

void TRptMovimentacaoAnualColunasPagar::btnProximaClick()
{
    showPage(m_page + 1);
}

void TRptMovimentacaoAnualColunasPagar::btnUltimaClick()
{
    showPage(m_renderer->pageCount());
}

void TRptMovimentacaoAnualColunasPagar::cbZoomChange()
{
    layoutView();
}

void TRptMovimentacaoAnualColunasPagar::btnImprimirClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(AnnualTable::ReportTitle);
    // The printer starts from the renderer's page layout, so the print dialog opens with the
    // table's paper and orientation.
    printer.setPageLayout(AnnualTableRenderer::pageLayout());
    // When askPrinter returns false nothing is printed.
    if (!askPrinter(printer, this))
        return;
    m_renderer->print(printer);
}

QString TRptMovimentacaoAnualColunasPagar::savePdf(const QString& fileName) const
{
    // An empty string means success, the same convention saveCsv and saveXml follow.
    QString error;
    if (!m_renderer->writePdf(fileName, &error))
        return error;
    return {};
}

QString TRptMovimentacaoAnualColunasPagar::saveCsv(const QString& fileName) const
{
    return AnnualTable::writeCsv(m_data, fileName);
}

QString TRptMovimentacaoAnualColunasPagar::saveXml(const QString& fileName) const
{
    return AnnualTable::writeXmlSpreadsheet(m_data, fileName);
}

QString TRptMovimentacaoAnualColunasPagar::saveAs(const QString& fileName, const QString& filter) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // The chosen filter decides the format, and only an empty filter falls back to the lowercased
    // suffix. "tabela.CSV" with no filter writes CSV, while any other case, including an unknown
    // suffix, writes PDF.
    if (filter == FilterCsv || (filter.isEmpty() && suffix == u"csv"_s))
        return saveCsv(fileName);
    if (filter == FilterXml || (filter.isEmpty() && suffix == u"xml"_s))
        return saveXml(fileName);
    return savePdf(fileName);
}

void TRptMovimentacaoAnualColunasPagar::btnSalvarClick()
{
    const QStringList filters{FilterPdf, FilterCsv, FilterXml};
    const SaveChoice choice = askSaveFile(this, u"Salvar"_s, u"movimentacao-anual.pdf"_s, filters);
    if (choice.cancelled())
        return;
    // choice.format indexes the same filters list offered to the dialog, so its order must match.
    // A non-empty error text is shown as a warning.
    if (const QString error = saveAs(choice.fileName, filters.at(choice.format)); !error.isEmpty())
        m_dm.messages().warning(error);
}
