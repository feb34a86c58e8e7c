// Where the main window hands the transfer reports of a pre-download
// (LM_DOWNLOAD_SPEED, LM_DOWNLOAD_PROGRESS, LM_DOWNLOAD_PAUSED) to the
// pre-download views; until those views exist the reports go nowhere.
#include "ui/forms/main/main_form.h"

namespace ui {

void MainForm::HandlePreDlcTransfer(uint32_t /*message*/, uintptr_t /*wParam*/,
                                    intptr_t /*lParam*/) {}

}  // namespace ui
