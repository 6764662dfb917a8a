/*
 * A preview dialog that shows one page of a TextReport at a time in a scroll area. It offers page
 * navigation, a zoom list, printing, and saving as PDF or text. PageView draws the current page
 * through a ReportRenderer and resizes itself to the page at the current zoom; every page or zoom
 * change goes through its show. Navigation is clamped to the report's pages, and updateState
 * enables the buttons to match.
 */
#include "tfrmpreview.h"

#include "base/wholefile.h"

#include "ui_tfrmpreview.h"

#include "output/draw/reportrenderer.h"

#include "printdialog.h"
#include "savedialog.h"

#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>

using namespace Qt::StringLiterals;

// One page of the report drawn at the zoom in force (100% = the paper's size on a 96 dpi screen).
class PageView : public QWidget {
public:
    PageView(const TextReport& report, QWidget* parent)
        : QWidget(parent)
        , m_renderer(report)
    {
    }

    void show(int page, int zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const QSizeF inches = m_renderer.pageSizeInches(page);
        const double dpi = 96.0 * zoom / 100.0;
        // Example: a page 8.5 by 11 inches at 50% gives 48 dpi and a widget of 409 by 529 pixels.
        // The added pixel covers what int() truncates.
        resize(int(inches.width() * dpi) + 1, int(inches.height() * dpi) + 1);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Filled gray first, so any part the renderer leaves unpainted shows as background.
        painter.fillRect(rect(), Qt::gray);
        m_renderer.paintPage(painter, m_page, QRectF(rect()));
    }

private:
    ReportRenderer m_renderer;
    int m_page = 1;
    int m_zoom = 100;
};

TFrmPreview::TFrmPreview(const TextReport& report, int zoomPercent, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmPreview>())
    , m_report(report)
{
    ui->setupUi(this);
    setWindowTitle(report.title.isEmpty() ? u"Visualização"_s : report.title);
    // Each entry stores its percent as item data, which zoom() reads back.
    for (int z : {50, 75, 97, 100, 125, 150, 200})
        ui->cbZoom->addItem(u"%1%"_s.arg(z), z);
    m_view = new PageView(m_report, ui->scroll);
    ui->scroll->setWidget(m_view);
    ui->scroll->setBackgroundRole(QPalette::Dark);

    connect(ui->btnPrimeira, &QPushButton::clicked, this, &TFrmPreview::btnPrimeiraClick);
    connect(ui->btnAnterior, &QPushButton::clicked, this, &TFrmPreview::btnAnteriorClick);
    connect(ui->btnProxima, &QPushButton::clicked, this, &TFrmPreview::btnProximaClick);
    connect(ui->btnUltima, &QPushButton::clicked, this, &TFrmPreview::btnUltimaClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TFrmPreview::btnImprimirClick);
    connect(ui->btnSalvarPdf, &QPushButton::clicked, this, &TFrmPreview::btnSalvarPdfClick);
    connect(ui->btnSalvarTexto, &QPushButton::clicked, this, &TFrmPreview::btnSalvarTextoClick);
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cbZoom, &QComboBox::currentIndexChanged, this, &TFrmPreview::cbZoomChange);

    // Zoom is set first, so showPage then shows page 1 at the zoom read from the list.
    setZoom(zoomPercent);
    showPage(1);
}

TFrmPreview::~TFrmPreview() = default;

int TFrmPreview::zoom() const
{
    return ui->cbZoom->currentData().toInt();
}

void TFrmPreview::setZoom(int percent)
{
    int index = ui->cbZoom->findData(percent);
    // A percent not in the list, such as 80, is appended as its own entry so zoom() can return it.
    if (index < 0) {
        ui->cbZoom->addItem(u"%1%"_s.arg(percent), percent);
        index = ui->cbZoom->count() - 1;
    }
    ui->cbZoom->setCurrentIndex(index);
    m_view->show(m_page, percent);
}

void TFrmPreview::showPage(int page)
{
    // A click past either end stays on the first or last page.
    m_page = std::clamp(page, 1, m_report.pageCount());
    m_view->show(m_page, zoom());
    updateState();
}

void TFrmPreview::updateState()
{
    const int pages = m_report.pageCount();
    ui->lblPagina->setText(u"Página %1 de %2"_s.arg(m_page).arg(pages));
    ui->btnPrimeira->setEnabled(m_page > 1);
    ui->btnAnterior->setEnabled(m_page > 1);
    ui->btnProxima->setEnabled(m_page < pages);
    ui->btnUltima->setEnabled(m_page < pages);
}

void TFrmPreview::btnPrimeiraClick()
{
    showPage(1);
}

void TFrmPreview::btnAnteriorClick()
{
    showPage(m_page - 1);
}

void TFrmPreview::btnProximaClick()
{
    showPage(m_page + 1);
}

void TFrmPreview::btnUltimaClick()
{
    showPage(m_report.pageCount());
}

void TFrmPreview::cbZoomChange()
{
    m_view->show(m_page, zoom());
}

void TFrmPreview::btnImprimirClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // The job name is set before the dialog, so it is already on the printer the dialog shows.
    printer.setDocName(m_report.documentName());
    if (!askPrinter(printer, this))
        return;
    ReportRenderer(m_report).print(printer);
}

QString TFrmPreview::savePdf(const QString& fileName) const
{
    QString error;
    if (!ReportRenderer(m_report).writePdf(fileName, &error))
        return error;
    return {};
}

void TFrmPreview::btnSalvarPdfClick()
{
    const QString file = askSaveFile(this, u"Salvar como PDF"_s, u"relatorio.pdf"_s, {u"PDF (*.pdf)"_s}).fileName;
    if (file.isEmpty())
        return;
    if (const QString error = savePdf(file); !error.isEmpty())
        QMessageBox::warning(this, u"Atenção"_s, error);
}

void TFrmPreview::btnSalvarTextoClick()
{
    const QString file = askSaveFile(this, u"Salvar como texto"_s, u"relatorio.txt"_s, {u"Texto (*.txt)"_s}).fileName;
    if (file.isEmpty())
        return;
    // The same bytes GravarTexto writes: the report's text in UTF-8, with CRLF line ends.
    if (const QString error = writeWholeFile(file, m_report.toText().toUtf8()); !error.isEmpty())
        QMessageBox::warning(this, u"Atenção"_s,
                             u"Erro na abertura do arquivo...\n\nArquivo: "_s + file + u"\n\n"_s + error);
}
