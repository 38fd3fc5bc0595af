/*
 * Builds the coded message texts that the programming code returns as failures. Each starts with
 * its code line, and any path, box titles or per-box detail follows after CR LF.
 */
#include "velkora/core/programming/programmessages.h"

namespace programmessages {

QString layoutMissing(const QString &path) {
    return QStringLiteral("ERR410\r\nФайл конфигурации не найден!\r\n") + path;
}

QString formNotLoaded() {
    return QStringLiteral("Err420\r\nНевозможно загрузить форму для программирования!");
}

QString noAddress() {
    return QStringLiteral("Err430\r\nНевозможно определить адрес параметра!");
}

QString collectorNotLoaded() {
    return QStringLiteral("ERR440\r\nМодуль не загружен! [DCU.dll]\r\nЗагрузите модуль и "
                          "повторите команду!");
}

QString collectorUnsupported() {
    return QStringLiteral("ERR450\r\nКоманда приложением не поддерживается!");
}

// Reports the first difference found, checked in order: no values in the file, a different count,
// then the first position whose parameters differ. For fileAddresses {GRF01, GRF02} and written
// {GRF01, GRF03}, the text ends "в файле значение GRF02 на месте GRF03". Equal lists leave only
// the heading and the title.
QString fileValuesDiffer(const QString &boxTitle, const QStringList &fileAddresses,
                         const QStringList &written) {
    QString text = QStringLiteral("ERR520\r\nОшибочный формат данных!\r\nПараметр ") + boxTitle;
    if (fileAddresses.isEmpty())
        return text + QStringLiteral(" отмечен для записи, но в файле нет его значений");
    // The loop reads fileAddresses at the indices of written, so the sizes must be equal first to
    // keep those reads in range.
    if (fileAddresses.size() != written.size())
        return text + QStringLiteral(": значений в файле - %1, для записи нужно - %2")
                          .arg(fileAddresses.size())
                          .arg(written.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        if (written.at(i) != fileAddresses.at(i))
            return text + QStringLiteral(": в файле значение %1 на месте %2")
                              .arg(fileAddresses.at(i), written.at(i));
    return text;
}

// Puts one title on each line after the heading; an empty list leaves the heading ending in CR LF.
QString notPermitted(const QStringList &boxTitles) {
    return QStringLiteral("ERR460\r\nНедостаточно прав для записи параметров!\r\n") +
           boxTitles.join(QStringLiteral("\r\n"));
}

} // namespace programmessages
