#pragma once
// Reactive: publishers, subjects, observable properties and asynchronous streams.
//
// AnyCancellable.h — `AnyCancellable`: move-only subscription token; cancels on release or `cancel()`;
//   `std::move(token).store(bag)` keeps it in a std::vector<AnyCancellable>.
// Publisher.h — `Publisher<T>` (type-erased): `sink(value)`, `sink(completion, value)`,
// `subscribe(Subscriber)`,
//   `receiveOn(queue)`; `Completion::finished`; `Void`.
// Subject.h — `PassthroughSubject<T>` (`send`, `sendCompletion`, `publisher()`, `sink`) and
//   `CurrentValueSubject<T>` (also `value()`; stores then delivers; new subscribers get the current value).
// Published.h — `Published<T>` (`get`, `set`/`=`, `publisher()`, `sink`): announces before storing (owner's
//   `ObservableObjectPublisher objectWillChange` first, then the new value), then stores.
// AsyncStream.h — `AsyncStream<T>::makeStream()` -> {stream, continuation}; `continuation.yield/finish/
//   setOnTermination`; `stream.subscribe(onElement, onEnd, queue, token)`; `StreamTermination::finished`
//   vs `::cancelled`; one consumer.
// Everything is thread-safe and delivers outside its locks.
//
//     Reactive::PassthroughSubject<std::string> names;
//     auto token = names.publisher().receiveOn(Dispatch::mainQueue()).sink([](const std::string& n) {
//     show(n); }); names.send("Ada");

#include "Reactive/AnyCancellable.h"
#include "Reactive/AsyncStream.h"
#include "Reactive/Published.h"
#include "Reactive/Publisher.h"
#include "Reactive/Subject.h"
