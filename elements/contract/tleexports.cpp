/*
 * Shared bodies for the list exports and the palette export that every element module carries.
 * Each one fills only what its caller passes in.
 */
#include "elements/contract/tleexporttypes.h"

using namespace Qt::StringLiterals;

void tleSetLines(QStringList *list, const QStringList &lines) {
    if (list)
        *list = lines;
}

int tleFillPalette(TLEPaletteRecord &record, const QString &classHint, const QString &resource) {
    record.page = u"Общие"_s;
    record.classHint = classHint;
    record.imageIndex = 0;
    if (!resource.isEmpty())
        record.picture = QImage(u":/"_s + resource);
    return -1;
}
