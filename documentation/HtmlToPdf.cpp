// Turns the HTML user manual into its PDF twin at build time, so that the two
// documents of the Info menu always say the same thing.
//
//   zova-html-to-pdf INPUT.html OUTPUT.pdf
//
// Pages are A4 with 20 mm margins; the footer carries the page number.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QAbstractTextDocumentLayout>
#include <cstdio>

namespace {

constexpr double kMarginMm = 20.0;
constexpr int kResolutionDpi = 300;

bool ReadUtf8(const QString& path, QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  text = QString::fromUtf8(file.readAll());
  return true;
}

void DrawFooter(QPainter& painter, const QRectF& footer, int page, int pages) {
  painter.save();
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(8.5);
  painter.setFont(font);
  painter.setPen(QColor(90, 90, 90));
  painter.drawLine(footer.topLeft(), footer.topRight());
  painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("ZOVA 1.0 user manual"));
  painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Page %1 of %2").arg(page).arg(pages));
  painter.restore();
}

}  // namespace

int main(int argc, char** argv) {
  // The tool needs fonts and a paint device, never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT.html OUTPUT.pdf\n", argv[0]);
    return 2;
  }
  const QString input = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);

  QString html;
  if (!ReadUtf8(input, html)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }

  QPdfWriter writer(output);
  writer.setResolution(kResolutionDpi);
  writer.setTitle(QStringLiteral("ZOVA user manual"));
  writer.setCreator(QStringLiteral("zova-html-to-pdf"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                   QPageLayout::Millimeter));

  QTextDocument document;
  // Lay the text out in the writer's own units, so that point sizes come out right.
  document.documentLayout()->setPaintDevice(&writer);
  QFont body(QStringLiteral("Liberation Serif"));
  body.setPointSizeF(10.5);
  document.setDefaultFont(body);
  document.setHtml(html);
  QTextFrameFormat rootFormat = document.rootFrame()->frameFormat();
  rootFormat.setMargin(0);
  document.rootFrame()->setFrameFormat(rootFormat);

  const QRect paintRect = writer.pageLayout().paintRectPixels(kResolutionDpi);
  const double footerHeight = kResolutionDpi * 0.25;  // a quarter inch below the text
  const QSizeF textPage(paintRect.width(), paintRect.height() - footerHeight);
  document.setPageSize(textPage);
  const int pages = document.pageCount();

  QPainter painter;
  if (!painter.begin(&writer)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    const QRectF clip(0, page * textPage.height(), textPage.width(), textPage.height());
    painter.save();
    painter.translate(0, -clip.top());
    document.drawContents(&painter, clip);
    painter.restore();
    DrawFooter(painter, QRectF(0, textPage.height(), textPage.width(), footerHeight), page + 1, pages);
  }
  if (!painter.end()) {
    std::fprintf(stderr, "%s: cannot finish %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
