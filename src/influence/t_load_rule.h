#pragma once
// The T load of the road live loads and of the fatigue lanes: two wheel
// loads across the carriageway per vehicle, vehicles side by side.
namespace ortelan {

// Distance between the two wheels of a vehicle (m).
inline constexpr double T_WHEEL_SPACING = 1.75;

}  // namespace ortelan
