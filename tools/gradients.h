// Tools 2046 and 2047: the gradient of gradient fills, defined by a dragged
// line (linear) or circle (radial).
#pragma once

void action_set_linear_gradient();
void action_set_radial_gradient();
