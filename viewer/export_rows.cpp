#include "viewer/export_rows.h"

int export_width(const ScreenRow& row) {
    constexpr Cell kBlank{' ', kScreenAttr};
    return row[kScreenCols - 1] == kBlank ? kScreenCols - 1 : kScreenCols;
}
