#pragma once
// The delivery desk's menu commands, wired by object name at start-up.
void RegistraTelasDelivery();
