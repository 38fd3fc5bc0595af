#pragma once

#include "common/frametext.h"

#include <QString>
#include <QStringList>

// The coded messages of the meter exchange and of the port settings, and the status texts of
// the exchange control window. An error text begins with its code line; the program shows it in
// an error box with one OK button.
namespace exchangemessages {

// ERR110: the first frame of a read (full, selective, quick) could not be sent.
QString sendFailed();
// ERR110: the first frame of a programming or information exchange could not be written.
QString writeFailed();
// ERR120: the answer timer expired (event 520).
QString noAnswer();
// ERR130 with the protocol error code of event 530 and, for the driver's own codes, its reason.
QString protocolError(int code);
// ERR140 with the line-error mask of event 510 and the texts of its bits in the fixed order; a
// mask of 0 means fewer bytes arrived than the answer announced.
QString receiveError(int mask);
// ERR150: a selective read without parameters, a meter type without an INFO section.
QString noDataToRead();
// ERR540: a quick read of a selection without requests.
QString emptyQuickRead();
// What a refused text was in the exchange, named in its message.
enum class FramePart { Request, Password, Identifier, BlockLine, Command };
// ERR170: a text that would break its frame on the line (a control character as a 7-bit line
// delivers it, a parenthesis the frame cannot carry) was refused; nothing was sent. Names the
// part, shows the text with its control bytes as <0x..> and says what is wrong where.
QString unsafeText(FramePart part, QStringView text, const frametext::Fault &fault);
// ERR160: a plug-in item whose procedure is missing.
QString addressLineError();

// ERR220: the stored or chosen port name is not a port name.
QString portNameError(const QString &port);
// ERR220 during the automatic port search (the search stops).
QString searchPortNameError(const QString &port);
// ERR230 after a port search that found no port that opens.
QString noPortFound();
// ERR230 when the chosen port failed to open with the system error `code`.
QString portOpenError(int code);
// ERR240: the driver refused the start speed.
QString startSpeedError();
// WRN610: asked before a file is written over.
QString overwriteQuestion(const QString &path);

// The name of a collector block by its first line: "Блок паролей" (NUMBER), "Блок шаблонов"
// (IDENT), else "Блок данных".
QString collectorBlockName(const QStringList &lines);
// What became of a collector block whose write failed, for the end of the failure's message:
// sent without the collector's acknowledge (it may be stored), or not sent at all.
QString collectorBlockFate(const QString &block, bool sent);
// Asked before a read or a loaded file replaces a data buffer that holds a read not yet saved.
QString bufferReplaceQuestion();

// Information message after the collector accepted its data block (event 120).
QString collectorProgrammed();
// ERR470: a programming form of `formType` and a meter that signed on as `meterType`; nothing
// was written.
QString wrongMeterType(const QString &formType, const QString &meterType);

// Status texts of the control window "Инспектор".
inline const QString kStatusExchange = QStringLiteral("Обмен данными...");
inline const QString kStatusDone = QStringLiteral("Выполнено");
inline const QString kStatusTimeout = QStringLiteral("Тайм-аут!");
inline const QString kStatusProtocolError = QStringLiteral("Ошибка протокола обмена!");
inline const QString kStatusReceiveError = QStringLiteral("Ошибка приема данных!");
inline const QString kStatusProgrammed = QStringLiteral("Запрограммировано!");
inline const QString kStatusSendError = QStringLiteral("Ошибка передачи данных!");
inline const QString kStatusCancelled = QStringLiteral("отменено");
inline const QString kStatusWrongType = QStringLiteral("Другой тип счетчика!");

// Action texts of the control window, one per operation.
inline const QString kActionFullRead = QStringLiteral("Считывание всех параметров...");
inline const QString kActionSelectiveRead = QStringLiteral("Считывание выборочных параметров...");
inline const QString kActionQuickRead =
    QStringLiteral("Быстрое считывание выборочных параметров...");
inline const QString kActionProgramming = QStringLiteral("Программирование параметров...");
inline const QString kActionCommand = QStringLiteral("Передача команды счетчику...");

// Wait box texts.
inline const QString kWaitPlease = QStringLiteral("Пожалуйста, подождите!");
inline const QString kWaitInformation =
    QStringLiteral("Обмен данными со счетчиком!\r\nПожалуйста, подождите!");

} // namespace exchangemessages
