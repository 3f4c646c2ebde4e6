/*
 * Declares the role input as a required, non-blank text value.
 */
#pragma once

#include "features/shared/inputs/form_input.h"

namespace inputs {

PORTAL_REQUIRED_TEXT_INPUT(Role, RoleError)

} // namespace inputs
