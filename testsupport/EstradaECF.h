#pragma once
// A maker family's whole road through the component as the program drives
// it: the station's settings written as the settings window writes them, the
// component configured by the program's AplicaConfiguracaoECF (so the port gets
// the line the model needs), the rates and payment forms checked as the issuing
// checks them, a coupon for a consumer with items at "18,00", "FF", "II" and
// "NN", an item discount, a subtotal discount, two payments, the close with
// the PAF footer and the program's line; its cancellation, the X reading and
// the Z reduction. The family's test only scripts its printer with the frames its
// protocol gives for each step (written out by hand, check bytes by the test's
// own computation) and checks what arrived.
//
//   estrada_ecf::Estacao estacao(ecfSchalter, pty.Caminho());
//   TVURuECF ecf;
//   estacao.Ativa(ecf);
//   estrada_ecf::ConfereLinha(pty.Linha(), B9600, PARENB);
//   estrada_ecf::Cupom(ecf);
//   estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);

#include <gtest/gtest.h>
#include <termios.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uGerarECF.h"

namespace estrada_ecf {

// The consumer, the footer and the program's closing line of the road.
inline const std::string CPF = "123.456.789-09";
inline const std::string NOME = "FULANO";
inline const std::string MD5 = "0123456789ABCDEF0123456789ABCDEF";
inline const std::string FECHO = "OBRIGADO PELA PREFERENCIA";

// A station of its own: a program folder with the settings file, the model
// and the port; the serial keys at the window's defaults unless Linha names
// others. The program folder is put back when the station goes.
class Estacao {
 public:
  Estacao(TVURuECFModelo Modelo, const std::string& Porta, int TimeOut = 1) {
    EXPECT_TRUE(dir_.isValid());
    quorvi::internal::DefinePastaPrograma(dir_.path());
    QDir(dir_.path()).mkpath("CONF");
    Grava([&](TArquivoConfiguracao& a) {
      a.GravaTexto("CBECFPORTA", QString::fromStdString(Porta));
      a.GravaInteiro("CBECFMODELO", static_cast<int>(Modelo));
      a.GravaInteiro("edECFTimeOut", TimeOut);
      a.GravaInteiro("edECFIntervaloAposComando", 0);
      a.GravaLogico("CKECFTENTARNOVAMENTE", false);
      a.GravaLogico("ckECFExibeMsg", false);
    });
    Linha("9600", 0, 0, 0);
  }
  ~Estacao() { quorvi::internal::DefinePastaPrograma(QString()); }
  Estacao(const Estacao&) = delete;
  Estacao& operator=(const Estacao&) = delete;

  // The serial keys as the window saves them: speed text, list positions of
  // parity (0 None, 1 Odd, 2 Even), stop bits (0 "1", 2 "2") and handshake
  // (0 Nenhum, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR).
  void Linha(const QString& Baud, int Paridade, int StopBits, int HandShake) {
    Grava([&](TArquivoConfiguracao& a) {
      a.GravaTexto("CBECFBAUD", Baud);
      a.GravaTexto("CBECFDATABITS", "8");
      a.GravaInteiro("CBECFPARITY", Paridade);
      a.GravaInteiro("CBECFSTOPBITS", StopBits);
      a.GravaInteiro("CBECFHANDSHAKING", HandShake);
    });
  }
  // Any other key of the station (e.g. ckECFindiceFormaPagDuasCasas).
  void Grava(const std::function<void(TArquivoConfiguracao&)>& f) {
    TArquivoConfiguracao a(ArquivoConfiguracao());
    a.Carrega();
    f(a);
    a.Salva();
  }
  // The component configured by the program's routine, then activated.
  void Ativa(TVURuECF& ecf) {
    AplicaConfiguracaoECF(ecf);
    ecf.Ativar();
  }

 private:
  QTemporaryDir dir_;
};

// What the issuing asks before it opens a coupon: the rate of 18 % and the
// two payment forms in the printer's tables (the tables load here).
inline void VerificaTabelas(TVURuECF& ecf, const std::string& Dinheiro = "01", const std::string& Cartao = "02") {
  EXPECT_NE(ecf.AchaICMSAliquota(18.0, ' '), nullptr) << "alíquota de 18% não encontrada";
  EXPECT_NE(ecf.AchaFPGIndice(Dinheiro), nullptr) << "forma " << Dinheiro;
  EXPECT_NE(ecf.AchaFPGIndice(Cartao), nullptr) << "forma " << Cartao;
}

// The coupon: the tables checked; opened for the consumer; items "CAFE" 2 x
// 5,00 at "18,00", "CERVEJA" 1 x 8,00 at "FF" with a value discount of 0,50,
// "LEITE" 1 x 3,00 at "II", "GORJETA" 1 x 2,00 at "NN"; a subtotal discount of
// 1,00 (22,50 - 1,00 = 21,50); 10,00 in Dinheiro and 11,50 in Cartao; the close with the PAF footer
// (MD5) above the program's line.
inline void Cupom(TVURuECF& ecf, const std::string& Dinheiro = "01", const std::string& Cartao = "02") {
  VerificaTabelas(ecf, Dinheiro, Cartao);
  ecf.TestaPodeAbrirCupom();
  ecf.AbreCupom(CPF, NOME, "", false);
  ecf.VendeItem("1", "CAFE", "18,00", 2, 5.00, 0, "UN", "$", "D", -1);
  ecf.VendeItem("2", "CERVEJA", "FF", 1, 8.00, 0.50, "UN", "$", "D", -1);
  ecf.VendeItem("3", "LEITE", "II", 1, 3.00, 0, "UN", "$", "D", -1);
  ecf.VendeItem("4", "GORJETA", "NN", 1, 2.00, 0, "UN", "$", "D", -1);
  ecf.SubtotalizaCupom(-1.00, "");
  ecf.EfetuaPagamento(Dinheiro, 10.00, "", false);
  ecf.EfetuaPagamento(Cartao, 11.50, "", false);
  ecf.InfoRodapeCupom().SetMD5(MD5);
  ecf.FechaCupom(FECHO);
}

// Right after the coupon: its cancellation (it is still the printer's last
// document), then the day's end: X reading and Z reduction.
inline void CancelamentoLeituraXReducaoZ(TVURuECF& ecf) {
  ecf.CancelaCupom(0);
  ecf.LeituraX();
  ecf.ReducaoZ(0);
}

// A rate table whose reading fails once (Falha makes the printer's next
// table reply fail; Volta lets it answer again): the issuing's check tells the
// operator which table could not be read, before any coupon opens; the next
// sale reads the table again and sells.
inline void VendaAposTabelaQueFalhou(TVURuECF& ecf, const std::function<void()>& Falha,
                                     const std::function<void()>& Volta) {
  Falha();
  std::string erro;
  try {
    ecf.AchaICMSAliquota(18.0, ' ');
  } catch (const std::exception& e) {
    erro = e.what();
  }
  EXPECT_EQ(erro.rfind("não foi possível ler as alíquotas do ECF: ", 0), 0u) << erro;
  Volta();
  Cupom(ecf);
}

// The line the port left: speed, 8 data bits, parity bits (0, PARENB or
// PARENB | PARODD) and stop bits.
inline void ConfereLinha(const termios& t, speed_t Baud, tcflag_t Paridade, bool DoisStops = false) {
  EXPECT_EQ(cfgetospeed(&t), Baud);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | PARODD), Paridade);
  EXPECT_EQ((t.c_cflag & CSTOPB) != 0, DoisStops);
}

// The sale the families' frame-by-frame tests drive on the component, then X
// and Z: opened for a CPF with the PAF footer set; "PRATO FEITO" 25,00 at
// "18,00", "CERVEJA" 2 x 8,50 at "FF" with 0,50 off, "AGUA" 3,00 at "II",
// "GORJETA" 4,00 at "NN"; 1,00 off the subtotal; 20,00 and 27,50 in the two
// payment forms given; "Volte sempre". The discount names the item it takes
// (0: the last one sold), as some families' tests ask for it by number.
inline void VendaXZ(TVURuECF& ecf, const std::string& Pagamento1, const std::string& Pagamento2,
                    int ItemDoDesconto = 0) {
  ecf.InfoRodapeCupom().SetMD5("0123456789ABCDEF0123456789ABCDEF");
  ecf.AbreCupom("12345678909");
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  ecf.VendeItem("202", "CERVEJA", "FF", 2, 8.5, 0, "UN", "$", "D", -1);
  ecf.VendeItem("303", "AGUA", "II", 1, 3, 0, "UN", "$", "D", -1);
  ecf.VendeItem("404", "GORJETA", "NN", 1, 4, 0, "UN", "$", "D", -1);
  ecf.DescontoAcrescimoItemAnterior(0.5, "D", "$", ItemDoDesconto);
  ecf.SubtotalizaCupom(-1);
  ecf.EfetuaPagamento(Pagamento1, 20);
  ecf.EfetuaPagamento(Pagamento2, 27.5);
  ecf.FechaCupom("Volte sempre");
  ecf.LeituraX();
  ecf.ReducaoZ();
}

}  // namespace estrada_ecf
