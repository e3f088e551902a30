#pragma once
// Installs the ECF coupon issuer as the closings' issuer for ECF sales (once;
// the earlier issuer keeps the other documents). Kept apart from the emitter's
// header so a program's start-up sees nothing of the printer component.
void InstalaEmissorECF();

class QWidget;

// The operator's fiscal menu of the station's printer, shown modally and freed.
void AbreMenuFiscalECF(QWidget* owner);
// Opens it from the PDV's "Menu fiscal" action (once, at start).
void InstalaMenuFiscalECF();
