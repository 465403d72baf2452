#include "platform/presenter.h"

namespace {
presenter idle_presenter;
presenter* active = &idle_presenter;
}  // namespace

void set_presenter(presenter* p) {
    active = p ? p : &idle_presenter;
}
presenter& current_presenter() {
    return *active;
}
