#include "platform/presenter.h"

namespace {

// A machine nobody watches keeps the headless runner's time: each keyboard
// poll is 10 ms, so that what runs at a pace in real time runs here too.
class unwatched_presenter final : public presenter {
public:
    void keyboard_polled() override { clock_ += 10; }
    uint32_t clock_ms() override { return clock_; }

private:
    uint32_t clock_ = 0;
};

unwatched_presenter idle_presenter;
presenter* active = &idle_presenter;

}  // namespace

void set_presenter(presenter* p) {
    active = p ? p : &idle_presenter;
}
presenter& current_presenter() {
    return *active;
}
