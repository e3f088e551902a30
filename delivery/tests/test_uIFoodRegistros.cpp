// The marketplace's record classes: the wrapped poll answer, an order with and
// without options, lenient member types, and the refusal of what is no object.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "VURuTypes.h"
#include "uConsultaIFood.h"
#include "uDetalheIFood.h"

namespace {

TEST(IFoodRegistros, PollAnswerIsReadWrappedInOrder) {
  auto vazio = LerEventosIFood("[]");
  EXPECT_TRUE(vazio->dadospedido.pedido.empty());

  auto r = LerEventosIFood(
      R"([{"id":"e1","code":"PLACED","correlationId":"111","createdAt":"2024-03-05T18:07:09.000Z","extra":1},
          {"id":"e2","code":"CONFIRMED","correlationId":"111","createdAt":"2024-03-05T18:08:00Z"}])");
  ASSERT_EQ(r->dadospedido.pedido.size(), 2u);
  EXPECT_EQ(r->dadospedido.pedido[0].id, "e1");
  EXPECT_EQ(r->dadospedido.pedido[0].code, "PLACED");
  EXPECT_EQ(r->dadospedido.pedido[0].createdAt, "2024-03-05T18:07:09.000Z");
  EXPECT_EQ(r->dadospedido.pedido[1].code, "CONFIRMED");

  auto volta = TRootClass::FromJsonString(r->ToJsonString());
  EXPECT_EQ(volta->dadospedido.pedido[1].correlationId, "111");
}

TEST(IFoodRegistros, WhatIsNoObjectIsRefusedWithTheConversionMessage) {
  for (const char* texto : {"", "[]", "12", "{\"a\":", "nada"}) {
    try {
      TDetClass::FromJsonString(texto);
      ADD_FAILURE() << texto;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "The input value is not a valid Object") << texto;
    }
  }
  // An empty poll answer wrapped is malformed too.
  EXPECT_THROW(LerEventosIFood(""), EConvertError);
}

// A poll body that closes what used to be the program's own wrapper, and bodies
// that are no JSON array, are refused: never a list of events it did not hold.
TEST(IFoodRegistros, APollBodyIsReadAsTheArrayItIsOrRefused) {
  for (const char* nome : {"polling-corpo-colado", "polling-min-5B"}) {
    SCOPED_TRACE(nome);
    std::ifstream f(std::string(QUORVI_TEST_DATA_DIR "/round-3/") + nome, std::ios::binary);
    ASSERT_TRUE(f);
    std::string corpo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_THROW(LerEventosIFood(corpo), EConvertError);
    EXPECT_THROW(LerEventosIFood(corpo.substr(1)), EConvertError);  // without the fuzzer's selector byte
  }
  for (const char* corpo : {R"([{"id":"e9"}]},"dadospedido":{"pedido":[{"id":"e1"}])", "{}", R"({"pedido":[]})",
                            "[] []", "nada"})
    EXPECT_THROW(LerEventosIFood(corpo), EConvertError) << corpo;
  EXPECT_EQ(LerEventosIFood(R"( [ {"id":"e1"}, 3, {"id":"e2"} ] )")->dadospedido.pedido.size(), 2u);
}

TEST(IFoodRegistros, OrderDetailWithItemsOptionsAndNestedRecords) {
  auto d = TDetClass::FromJsonString(R"({
    "id":"abc","shortReference":4321,"totalPrice":57.5,"deliveryFee":5,
    "customer":{"name":"Ana","phone":"(11) 98765-4321"},
    "deliveryAddress":{"streetName":"Rua A","streetNumber":"10","neighborhood":"Centro","postalCode":"01000-000",
                       "coordinates":{"latitude":-23.5,"longitude":-46.6}},
    "merchant":{"name":"Loja","phones":["1133334444"],"address":{"city":"SP"}},
    "payments":[{"code":"3","name":"CARTAO","prepaid":true,"value":57.5}],
    "items":[{"externalCode":" 30 ","name":"X","price":10,"quantity":2,"totalPrice":24,"subItemsPrice":4,
              "subItems":[{"externalCode":"7","name":"Bacon","price":2,"quantity":1}]},
             {"externalCode":"10","name":"Y","price":5,"quantity":1,"totalPrice":5},
             {"externalCode":"20","name":"Z","price":1,"quantity":1,"totalPrice":1,"subItems":null}]})");
  EXPECT_EQ(d->shortReference, "4321");  // a number where text is expected is taken as its text
  EXPECT_DOUBLE_EQ(d->totalPrice, 57.5);
  EXPECT_EQ(d->customer.phone, "(11) 98765-4321");
  EXPECT_DOUBLE_EQ(d->deliveryAddress.coordinates.longitude, -46.6);
  EXPECT_EQ(d->merchant.address.city, "SP");
  ASSERT_EQ(d->merchant.phones.size(), 1u);
  ASSERT_EQ(d->payments.size(), 1u);
  EXPECT_TRUE(d->payments[0].prepaid);
  ASSERT_EQ(d->items.size(), 3u);
  ASSERT_EQ(d->items[0].subItems.size(), 1u);
  EXPECT_EQ(d->items[0].subItems[0].name, "Bacon");
  EXPECT_TRUE(d->items[1].subItems.empty());
  EXPECT_TRUE(d->items[2].subItems.empty());

  auto volta = TDetClass::FromJsonString(d->ToJsonString());
  EXPECT_EQ(volta->items[0].externalCode, " 30 ");
  EXPECT_EQ(volta->items[0].subItems[0].externalCode, "7");
  EXPECT_EQ(volta->deliveryAddress.postalCode, "01000-000");
}

}  // namespace
