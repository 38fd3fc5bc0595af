/*
 * Builds the texts the selective-read window shows. An error text is a code line such as ERR320,
 * then its heading, joined with CR LF. fileError starts from the ERR320 text of fileLoadError and
 * adds details picked by the SelectionFile's error. It uses the line number, request and fault
 * that parseSelectionFile filled in, or the FileResult of a file that could not be read.
 */
#include "velkora/core/selection/selectionmessages.h"

#include "velkora/core/selection/selectionfile.h"

#include "common/description/cp1251file.h"
#include "common/filemessages.h"

using namespace Qt::StringLiterals;

namespace selectionmessages {

QString requestMissing(const QString &rowName) {
    return u"ERR300\r\nОшибка определения параметра!\r\n"_s + rowName;
}

QString fileLoadError() {
    return u"ERR320\r\nОшибка загрузки файла конфигурации!\r\nНе все данные могли быть загружены!"_s;
}

QString fileError(const SelectionFile &file, const QString &path) {
    // This is built before the switch, but only BadLine and UnsafeLine use it: a bad third line
    // gives CR LF, then "Строка 3: ".
    const QString line = u"\r\nСтрока "_s + QString::number(file.badLine) + u": "_s;
    switch (file.error) {
    case SelectionFile::Error::None:
        break;
    case SelectionFile::Error::Unreadable:
        return fileLoadError() + u"\r\nНевозможно прочитать файл: \""_s + path + u"\"\r\n"_s +
               readProblemText(file.file, cp1251file::kMaxFileBytes);
    case SelectionFile::Error::Empty:
        return fileLoadError() + u"\r\nФайл пуст: \""_s + path + u'"';
    case SelectionFile::Error::BadLine:
        return fileLoadError() + line + u"ожидается \"наименование@ПАРАМЕТР(...)\""_s;
    case SelectionFile::Error::UnsafeLine:
        // visible writes control characters in a readable form, "<0x03>" in the tests. The reason
        // goes on its own line after the request.
        return fileLoadError() + line + u"недопустимые символы в запросе "_s +
               frametext::visible(file.badRequest) + u"\r\n"_s + frametext::reason(file.fault);
    }
    // Error::None ends here with the bare ERR320 text and no detail.
    return fileLoadError();
}

QString writeError(const QString &path) {
    return u"ERR350\r\nОшибка при записи файла!\r\n"_s + path;
}

QString overwriteQuestion(const QString &path) {
    return u"Файл существует!\r\n"_s + path + u"\r\nПереписать?"_s;
}

// windowType is the type of the open window and fileType the first line of the file being loaded.
QString typeMismatch(const QString &windowType, const QString &fileType) {
    return u"Выбранная конфигурация не совпадает с загруженным типом счетчика!\r\n(текущий тип: "_s +
           windowType + u" / загружаемый тип: "_s + fileType +
           u")\r\nДля продолжения загрузки нажмите - ОК\r\nДля выбора другой конфигурации   - Cancel"_s;
}

QString configurationStatus(const QString &configurationName) {
    return u"Конфигурация:  "_s + configurationName;
}

} // namespace selectionmessages
