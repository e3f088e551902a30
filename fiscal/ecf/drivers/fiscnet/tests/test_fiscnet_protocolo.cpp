// The FiscNET frame and reply over bytes, without a port.

#include <gtest/gtest.h>

#include <functional>

#include "EcfTeste.h"
#include "VURuECFFiscNETProtocolo.h"
#include "VURuPlataforma.h"

namespace fiscnet_protocolo_teste {

// Checks the wire format on plain strings: TVURuECFFiscNETComando builds a frame of counter, verb,
// parameters and length, and TVURuECFFiscNETResposta splits a reply into counter, return code,
// parameters and length. SetNomeComando has to come before the AddParam calls, because it advances
// the counter and clears the parameters and time-out of the previous command.
TEST(FiscNETComando, QuadrosDeExemplo) {
  struct Caso {
    int cont;
    std::string verbo;
    std::function<void(TVURuECFFiscNETComando&)> params;
    std::string quadro;
  } casos[] = {
      {1, "AbreGaveta", nullptr, "{1;AbreGaveta;;14}"},
      {7, "LeInteiro", [](TVURuECFFiscNETComando& c) { c.AddParamString("NomeInteiro", "COO"); },
       "{7;LeInteiro;NomeInteiro=\"COO\";30}"},
      // An empty text is not sent at all: two ";" in a row before the length.
      {1, "LeTexto", [](TVURuECFFiscNETComando& c) { c.AddParamString("NomeTexto", ""); }, "{1;LeTexto;;11}"},
      {1, " Varios ",
       [](TVURuECFFiscNETComando& c) {
         c.AddParamInteger("A", -3);
         c.AddParamBool("B", true);
         c.AddParamBool("C", false);
         // Doubles use a decimal comma, are rounded to four places and drop trailing zeros:
         // 0.123456 gives 0,1235 and -2 gives -2.
         c.AddParamDouble("D", 0.123456);
         c.AddParamDouble("E", -2);
         c.AddParamDouble("F", 12.5);
         // The letter chooses which half of the same value is sent, 'D' the date and 'H' the time.
         c.AddParamDateTime("G", EncodeDateTime(2026, 3, 4, 5, 6, 7, 0), 'D');
         c.AddParamDateTime("H", EncodeDateTime(2026, 3, 4, 5, 6, 7, 0), 'H');
       },
       "{1;Varios;A=-3 B=t C=f D=0,1235 E=-2 F=12,5 G=#04/03/2026# H=#05:06:07#;71}"},
  };
  for (const Caso& k : casos) {
    TVURuECFFiscNETComando c;
    // Each call advances the counter by one, so naming the verb seven times gives the 7 of the
    // LeInteiro frame.
    for (int i = 0; i < k.cont; ++i) c.SetNomeComando(k.verbo);
    if (k.params) k.params(c);
    EXPECT_EQ(c.Comando(), k.quadro);
  }
}

TEST(FiscNETComando, ContadorDe1a250) {
  TVURuECFFiscNETComando c;
  EXPECT_EQ(c.Cont(), 0);
  for (int i = 1; i <= 250; ++i) {
    c.SetNomeComando("X");
    ASSERT_EQ(c.Cont(), i);
  }
  // Given values here so that the next SetNomeComando has something to clear.
  c.TimeOut = 30;
  c.AddParamInteger("P", 1);
  c.SetNomeComando("X");
  EXPECT_EQ(c.Cont(), 1) << "o 251º comando volta a 1";
  EXPECT_EQ(c.TimeOut, 0);
  EXPECT_EQ(c.Params().Count(), 0);
}

TEST(FiscNETComando, EscapesDeTexto) {
  struct Caso {
    // A lone backslash is doubled, but one that already begins a \x41 style escape passes
    // unchanged. Control and non-ASCII bytes become such escapes, and trailing blanks are dropped.
    std::string valor, entrada;
  } casos[] = {
      {"a\"b\\c\xC7", "T=\"a\\\"b\\\\c\\xC7\""},
      {"\\x41", "T=\"\\x41\""},
      {"linha\r\n", "T=\"linha\\x0D\\x0A\""},
      {"fim   ", "T=\"fim\""},
  };
  for (const Caso& k : casos) {
    TVURuECFFiscNETComando c;
    c.SetNomeComando("V");
    c.AddParamString("T", k.valor);
    ASSERT_EQ(c.Params().Count(), 1);
    EXPECT_EQ(c.Params()[0], k.entrada) << k.valor;
  }
}

TEST(FiscNETResposta, Valores) {
  struct Caso {
    std::string resposta;
    // The length is parsed but not compared with the reply: 9 is accepted on a much longer frame,
    // and "x" reads as 0.
    int cont, cod, tamanho;
    std::vector<std::string> params;
  } casos[] = {
      {"{3;0;ValorTexto=\"A\\\"B\";22}", 3, 0, 22, {"ValorTexto=A\"B"}},
      {"{3;0;;5}", 3, 0, 5, {}},
      {"{4;0;ValorInteiro=12;20}", 4, 0, 20, {"ValorInteiro=12"}},
      {"{5;0;A=1 B=\"x y\" C=#01/02/2026# D=t;40}", 5, 0, 40, {"A=1", "B=x y", "C=01/02/2026", "D=t"}},
      {"{6;0;Nome= Outro=2;x}", 6, 0, 0, {"Nome=", "Outro=2"}},
      {"{7;8031;NomeErro=\"ErroX\" Circunstancia=\"\\xC7\";9}", 7, 8031, 9, {"NomeErro=ErroX", "Circunstancia=\xC7"}},
  };
  for (const Caso& k : casos) {
    TVURuECFFiscNETResposta r;
    r.SetResposta(k.resposta);
    EXPECT_EQ(r.Cont(), k.cont) << k.resposta;
    EXPECT_EQ(r.CodRetorno(), k.cod) << k.resposta;
    EXPECT_EQ(r.Tamanho(), k.tamanho) << k.resposta;
    EXPECT_EQ(r.Params().Lines, k.params) << k.resposta;
  }
  TVURuECFFiscNETResposta r;
  r.SetResposta("{1;0;ValorTexto=\"abc\" Z=9;1}");
  EXPECT_EQ(r.Valor("valortexto"), "abc") << "nomes sem distinção de caixa";
  EXPECT_EQ(r.Valor("Falta"), "");
}

TEST(FiscNETResposta, ContadorOuCodigoQueNaoSaoNumero) {
  // Unlike a bad length, a bad counter or code throws, each with its own message.
  EXPECT_EQ(ErroDe<EVURuECFErro>([] { TVURuECFFiscNETResposta().SetResposta("{x;0;;5}"); }),
            "Num.Identificação inválido");
  EXPECT_EQ(ErroDe<EVURuECFErro>([] { TVURuECFFiscNETResposta().SetResposta("{1;zz;;5}"); }), "Cod.Retorno inválido");
}

TEST(FiscNETResposta, FimDaResposta) {
  struct Caso {
    // A closing brace alone does not end a reply: {1;0} has one but lacks the later fields.
    std::string bytes;
    bool completa;
  } casos[] = {{"{1;0;;5}", true}, {"{1;0;;5", false}, {"{1;0}", false}, {"", false}};
  for (const Caso& k : casos) EXPECT_EQ(fiscnet::RespostaCompleta(k.bytes), k.completa) << k.bytes;
}

}  // namespace fiscnet_protocolo_teste
