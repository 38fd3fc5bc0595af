/*
 * Default down-casts: a plain report view answers null for both kinds, and each subclass returns
 * itself.
 */
#include "elements/contract/tlereportview.h"

TLEReportView::~TLEReportView() = default;

TLETextView *TLEReportView::textView() {
    return nullptr;
}

TLEShapeView *TLEReportView::shapeView() {
    return nullptr;
}

TLETextView *TLETextView::textView() {
    return this;
}

TLEShapeView *TLEShapeView::shapeView() {
    return this;
}
