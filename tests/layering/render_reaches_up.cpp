// Built only by the layering test, which expects it not to compile: the renderer lies below the
// interface toolkit, so the toolkit's headers are out of its reach.
#include "engine/render/RenderModule.h"
#include "engine/ui/Text.h"
