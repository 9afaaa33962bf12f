/*
 * Picks the end signal from m_type as it stands when FinishAnimation runs, so a derived effect
 * must set it beforehand.
 */
#include "effects/in_out_effect.h"

namespace effects {

InOutEffect::InOutEffect() = default;
InOutEffect::~InOutEffect() = default;

void InOutEffect::FinishAnimation()
{
    if (m_type == EffectIn)
        emit inEffectFinished();
    else
        emit outEffectFinished();
}

}  // namespace effects
