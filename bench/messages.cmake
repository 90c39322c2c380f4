# System messages through the dispatcher (post or send, broker, subscriber, dispatch) against a plain
# rabbitmq-c publisher and consumer on the same broker, in one run against the RabbitMQ peer.
rizive_add_benchmark(messages_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/messages/main.cpp DEPS services testing)
