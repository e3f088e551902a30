#pragma once
// Installs the ECF coupon issuer as the closings' issuer for ECF sales (once;
// the earlier issuer keeps the other documents). Kept apart from the emitter's
// header so a program's start-up sees nothing of the printer component.
void InstalaEmissorECF();
