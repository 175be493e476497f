// Printing of the active child window: its picture (the image the window
// shows) on one page through Qt's print dialog, or straight into the PDF file
// named by ORTELAN_PRINT_TO.
#include <QBuffer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTimer>
#include <cstdlib>

#include "platform/qt/qt_backend.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

QPageLayout::Orientation orientation_of(const QImage& picture) {
    return picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The page of a print without a dialog: A4, margins of 10 mm.
QPageLayout plain_page(QPageLayout::Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// The picture scaled to fit the page's printable area (device units, origin
// at its upper left corner), proportions kept, centred.
void paint_picture(QPainter& painter, const QImage& picture, QSize area) {
    const QSize size = picture.size().scaled(area, Qt::KeepAspectRatio);
    const QPoint corner((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    painter.drawImage(QRect(corner, size), picture);
}

// Writes the one-page PDF through a buffer, so that the file is replaced
// whole (QSaveFile) and a failure names its reason; nullopt when written.
std::optional<QString> write_pdf(const QImage& picture, const QString& path, const QPageLayout& layout) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer)) return QStringLiteral("the PDF page could not be made");
        paint_picture(painter, picture, QSize(writer.width(), writer.height()));
        painter.end();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

QString cannot_print(const QString& where, const QString& reason) {
    return QStringLiteral("印刷できませんでした。\nThe window could not be printed.\n") + where + QStringLiteral(": ") +
           reason;
}

}  // namespace

std::optional<std::string> print_picture_to_pdf(const QImage& picture, const std::filesystem::path& pdf) {
    const auto failure = write_pdf(picture, QFile::decodeName(QByteArray::fromStdString(pdf.string())),
                                   plain_page(orientation_of(picture)));
    if (!failure) return std::nullopt;
    return failure->toStdString();
}

namespace qt_detail {

void Backend::print_failure(const QString& text) {
    MessageBoxRequest box;
    box.text = to_cp932(text.toStdString());
    box.caption = to_cp932(frame_->windowTitle().toStdString());
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Stop;
    gui_message_box(box);
}

void Backend::gui_print_active_window() {
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    const auto* child = sub ? dynamic_cast<ChildWindow*>(sub->widget()) : nullptr;
    QImage picture;
    if (child) {
        std::lock_guard lock(mutex_);
        if (child->unit()->open) picture = child->unit()->canvas.copy();
    }
    if (picture.isNull()) {
        print_failure(QStringLiteral("印刷するウィンドウがありません。\nThere is no window to print."));
        return;
    }
    const QPageLayout::Orientation orientation = orientation_of(picture);

    // Unattended: straight into the PDF file named in the environment.
    if (const char* to = std::getenv("ORTELAN_PRINT_TO"); to && *to) {
        const QString path = QFile::decodeName(to);
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
            print_failure(QStringLiteral("印刷先には PDF ファイル（名前が .pdf で終わるもの）を指定してください。\n"
                                         "ORTELAN_PRINT_TO must name a PDF file (a name ending in .pdf):\n") +
                          path);
            return;
        }
        if (const auto failure = write_pdf(picture, path, plain_page(orientation)))
            print_failure(cannot_print(path, *failure));
        return;
    }

    QtPlatform::PrintDialogAutoAnswer auto_answer;
    {
        std::lock_guard lock(mutex_);
        auto_answer = print_auto_;
    }
    const std::optional<std::filesystem::path> answer = auto_answer ? auto_answer() : std::nullopt;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(sub->windowTitle().trimmed());
    printer.setPageOrientation(orientation);
    // The dialog takes its "Print to file" choice from the printer.
    if (answer) printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(answer->string())));
    QPrintDialog dialog(&printer, frame_);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (auto_answer) {
        QTimer::singleShot(0, &dialog, [&dialog, &answer] {
            if (answer)
                dialog.accept();
            else
                dialog.reject();
        });
    }
    if (dialog.exec() != QDialog::Accepted) return;

    // Printing to a file: written here, so that a failure can name its reason.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        if (const auto failure = write_pdf(picture, printer.outputFileName(), printer.pageLayout()))
            print_failure(cannot_print(printer.outputFileName(), *failure));
        return;
    }
    const QString name = printer.printerName().isEmpty() ? QStringLiteral("printer") : printer.printerName();
    QPainter painter;
    if (!painter.begin(&printer)) {
        print_failure(cannot_print(name, QStringLiteral("the printer could not be started")));
        return;
    }
    paint_picture(painter, picture, QSize(printer.width(), printer.height()));
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        print_failure(cannot_print(name, QStringLiteral("the printer reported an error")));
}

}  // namespace qt_detail
}  // namespace ortelan
