// The twelve material value numbers and where each lives. Internal to the module.
//
//   0-2  Diffuse r, g, b      slot 0 "Diffuse", components x, y, z
//   3-5  Emissive r, g, b     slot 1 "Emmisive", components x, y, z
//   6-8  Specular r, g, b     slot 2 "Specular", components x, y, z
//   9    Power                slot 3 "Power"
//   10   alphaDiffuse         slot 4 "Alpha Diffuse"
//   11   textureBlendFactor   slot 5 "Texture Blend Factor"
#pragma once

namespace material_values {

inline constexpr int kCount = 12;
inline constexpr int kFirstScalar = 9;

inline bool IsValid(int number) { return number >= 0 && number < kCount; }
// number: 0 to 11.
inline int SlotOf(int number) { return number < kFirstScalar ? number / 3 : number - 6; }
// number: 0 to 8.
inline int ComponentOf(int number) { return number % 3; }

}  // namespace material_values
