#include "app/child_ties.h"

namespace lorvane::app {

void TieToThisProgram(QProcess&) {}

}  // namespace lorvane::app
